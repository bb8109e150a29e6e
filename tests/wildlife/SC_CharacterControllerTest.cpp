/*
 * Drives a walking character through simulated input and checks how it moves, looks and jumps.
 * Each test starts from a walker that has settled on flat ground with a yaw of 30 degrees, sets
 * axes or buttons, and advances frames of fixed length. Input is shared by the whole process, so
 * it is cleared before the engine starts and again after each test.
 */
#include "wildlife/SC_CharacterController.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/Input.h"

namespace dl::test {
namespace {

constexpr const char* kWorld = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Walker", "position": [0, 1.01, 0], "rotation": [0, 30, 0], "components": [
    {"type": "CharacterMover", "radius": 0.4, "height": 2}, {"type": "SC_CharacterController", "playerCamera": "/Walker/Eye"}],
   "children": [{"name": "Eye", "position": [0, 0.8, 0], "components": [{"type": "Camera"}]}]}]})";

constexpr float kStep = 0.02f;

class WalkerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::reset();
    startEngine(kWorld);
    runFrames(30, kStep);  // settle on the ground
  }
  void TearDown() override { Input::reset(); }
  SC_CharacterController& walker() { return *component<SC_CharacterController>("/Walker"); }
  Object& body() { return *find("/Walker"); }
  /// Frames over which a jump started: "Jump" held, the walker on the ground.
  int takeOffs(int frames) {
    int count = 0;
    for (int i = 0; i < frames; ++i) {
      bool grounded = walker().characterController->isGrounded();
      runFrames(1, kStep);
      if (grounded && walker().moveDirection.y > 0) ++count;
    }
    return count;
  }
};

TEST_F(WalkerTest, StartsFromItsOwnYawOnTheMoverOfItsObject) {
  EXPECT_TRUE(walker().characterController);
  EXPECT_NEAR(walker().rotation.y, 30, 1e-3f);
  EXPECT_TRUE(walker().characterController->isGrounded());
}

// 50 frames of 0.02 s make one second. The ratio x / z gives the direction whatever the distance:
// tan 30 degrees is about 0.577.
TEST_F(WalkerTest, WalksAlongItsFacing) {
  Vec3 from = body().position();
  Input::setAxis("Vertical", 1);
  runFrames(50, kStep);
  Vec3 moved = body().position() - from;
  EXPECT_NEAR(moved.magnitude(), 7.5f, 0.4f) << "a second at full speed";
  EXPECT_NEAR(moved.x / moved.z, std::tan(30 * 3.14159265f / 180), 0.02f);
}

TEST_F(WalkerTest, PitchStopsAtTheLimitWhateverTheLook) {
  Input::setAxis("Mouse Y", -100);
  runFrames(1, kStep);
  EXPECT_EQ(walker().rotation.x, 45);
  EXPECT_NEAR(find("/Walker/Eye")->localEulerAngles().x, 45, 1e-2f);
  // The pitch starts at 45 here, so one frame has to carry it across the full 90 degrees to the
  // other limit.
  Input::setAxis("Mouse Y", 300);
  runFrames(1, kStep);
  EXPECT_EQ(walker().rotation.x, -45);
}

TEST_F(WalkerTest, LookTurnsTheBodyByYawOnly) {
  Input::setAxis("Mouse X", 5);
  Input::setAxis("Mouse Y", 5);
  runFrames(1, kStep);
  EXPECT_NEAR(walker().rotation.y, 40, 1e-3f);
  Vec3 e = body().eulerAngles();
  EXPECT_NEAR(e.y, 40, 1e-2f);
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
}

// The mouse input would turn the view if canMove were ignored. Taking the body's own height out of
// the position leaves the horizontal distance from the starting point at x = z = 0.
TEST_F(WalkerTest, WithoutCanMoveTheViewHoldsButTheWalkerStillWalksAndFalls) {
  walker().canMove = false;
  body().setPosition({0, 5, 0});
  Input::setAxis("Mouse X", 10);
  Input::setAxis("Vertical", 1);
  runFrames(60, kStep);
  EXPECT_NEAR(walker().rotation.y, 30, 1e-3f);
  EXPECT_LT(body().position().y, 1.2f) << "it fell";
  EXPECT_GT((body().position() - Vec3{0, body().position().y, 0}).magnitude(), 0.5f) << "it walked";
}

TEST_F(WalkerTest, JumpInTheAirDoesNothing) {
  body().setPosition({0, 30, 0});
  // Two frames let the walker lose its ground contact before the button goes down; from a height
  // of 30 it cannot land during the 20 frames that follow.
  runFrames(2, kStep);
  Input::setButton("Jump", true);
  for (int i = 0; i < 20; ++i) {
    float before = walker().moveDirection.y;
    runFrames(1, kStep);
    EXPECT_LT(walker().moveDirection.y, before) << "still falling at frame " << i;
  }
}

TEST_F(WalkerTest, HoldingJumpJumpsAgainAtEachLanding) {
  Input::setButton("Jump", true);
  EXPECT_GE(takeOffs(150), 3) << "three seconds of hops of 0.8 s each";
}

}  // namespace
}  // namespace dl::test
