/*
 * Walks or moves a player carrying a footstep component and checks its running step count, which
 * should grow with distance walked on foot and not with jumps in position or travel in the car.
 */
#include "platform/fps/Footsteps.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/WavBytes.h"
#include "platform/fps/FpsFixture.h"

namespace dl::test {
namespace {

class FootstepsTest : public FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    assets.write("resources/Step.wav", wavBytes(8000, 800));
    startWorld();
    Object& player = controller().object();
    player.addComponent<AudioSource>()->playOnAwake = false;
    steps = player.addComponent<Footsteps>();
    steps->clip = engine().resources().clip("Step");
    steps->strideLength = 1.5f;
    runFrames(30);  // settle on the ground
  }
  Footsteps* steps = nullptr;
};

TEST_F(FootstepsTest, AStepSoundsForEveryStrideWalked) {
  Input::setAxis("Vertical", 1);
  runFrames(60);  // 5 m at 5 m/s
  Input::setAxis("Vertical", 0);
  // 5 m in strides of 1.5 m is 3.33, so three whole steps.
  EXPECT_EQ(steps->steps(), 3);
  runFrames(60);
  EXPECT_EQ(steps->steps(), 3);  // standing still is silent
}

TEST_F(FootstepsTest, NoStepsInTheCarOrWhenPutSomewhereElse) {
  controller().teleport({40, 1.02f, 40});
  runFrames(5);
  EXPECT_EQ(steps->steps(), 0);
  host.inCar = true;
  Input::setAxis("Vertical", 1);
  // Moves the player 5 m, enough for three strides on foot, while the host reports him in the car.
  controller().object().setPosition({40, 1.02f, 45});
  runFrames(30);
  EXPECT_EQ(steps->steps(), 0);
}

}  // namespace
}  // namespace dl::test
