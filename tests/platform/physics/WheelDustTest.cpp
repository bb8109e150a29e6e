/*
 * Checks that a wheel throws up dust only on a surface not listed as clean, and only once the car
 * is fast enough. The surface is recognised by the texture of the ground's renderer, and it is
 * looked up as frames are gathered into a render list. Tests therefore have to alternate physics
 * steps with gathering, as drive does by default, for dust to appear.
 */
#include "platform/physics/WheelDust.h"

#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderList.h"

namespace dl::test {
namespace {

// A car on a road with dust behind a rear wheel; the road's look is its texture.
class WheelDustTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    controller = &carOnRoad();
    find("/Road")->addComponent<MeshRenderer>()->texture = &asphalt;
    Object& wheel = make("Dust", {-0.95f, -0.5f, -2.1f}, &controller->object());
    emitter = wheel.addComponent<ParticleEmitter>();
    emitter->rate = 30;
    dust = wheel.addComponent<WheelDust>();
    dust->car = controller;
    steps(50);  // settled on its springs
  }
  /// Drives at full throttle for `frames`, drawing each frame when `drawn`.
  void drive(int frames, bool drawn = true) {
    controller->throttle = 1;
    for (int i = 0; i < frames; ++i) {
      steps(1);
      if (drawn) list.gather(engine());
    }
  }
  Picture asphalt{"Textures/Road", {}};
  Picture grass{"Textures/Grass", {}};
  VehicleController* controller = nullptr;
  ParticleEmitter* emitter = nullptr;
  WheelDust* dust = nullptr;
  RenderList list;
};

TEST_F(WheelDustTest, DirtRaisesDustOnceTheCarGoesFastEnough) {
  // The road's texture is left out of the list, so the asphalt counts as dirt here.
  dust->cleanSurfaces = {&grass};
  list.gather(engine());
  steps(1);
  list.gather(engine());
  EXPECT_TRUE(dust->onDirt());
  EXPECT_FALSE(emitter->emitting);  // standing still
  drive(100);
  EXPECT_GT(std::abs(controller->speed()), dust->minSpeed);
  EXPECT_TRUE(emitter->emitting);
  EXPECT_GT(emitter->particles().size(), 10u);
}

TEST_F(WheelDustTest, TheRoadRaisesNone) {
  // The same drive as in the test above, with the road's texture now listed; that alone must keep
  // the emitter off.
  dust->cleanSurfaces = {&grass, &asphalt};
  drive(100);
  EXPECT_FALSE(dust->onDirt());
  EXPECT_FALSE(emitter->emitting);
  EXPECT_TRUE(emitter->particles().empty());
}

TEST_F(WheelDustTest, NothingIsLookedForWhileNoFrameIsDrawn) {
  drive(100, false);
  // The surface still reads as dirt, yet even at full throttle the emitter stays off until a frame
  // is gathered.
  EXPECT_TRUE(dust->onDirt());
  EXPECT_FALSE(emitter->emitting);
  EXPECT_TRUE(emitter->particles().empty());
}

}  // namespace
}  // namespace dl::test
