/*
 * Checks that shifting the world's origin moves what is near the view without changing anything
 * the game can observe. The tests build objects, let physics or frames run where motion matters,
 * shift by a fixed amount, then compare local positions with the shifted values or convert them
 * back through the origin's offset. The offset is shared engine state, so a position only has
 * meaning together with the shift in force when it was read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/WorldOrigin.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavWalkable.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/Camera.h"

namespace dl::test {
namespace {

// A shift subtracts this from positions: x 2100 becomes 52 and z 3000 becomes -72.
constexpr Vec3 kBack{2048, 0, 3072};

double across(WorldPlace a, WorldPlace b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

WorldOrigin& origin() { return Engine::current().system<WorldOrigin>(); }

class WorldOriginTest : public PhysicsTest {
 protected:
  struct Drive {
    // Kept in world coordinates, since the two runs end with different offsets and their local
    // positions could not be compared.
    WorldPlace car;
    float speed = 0;
    std::vector<std::string> calls;
  };

  // A car drives down the road through a gate; the world moves back (or not) half way.
  Drive driveThroughGate(bool moveBack) {
    // One test drives twice, so calls left from the first run would otherwise show up in the
    // second.
    recordedCalls().clear();
    startEngine(R"({"objects": []})");
    VehicleController& car = carOnRoad();
    probe(car.object());
    Object& gate = make("Gate", {0, 1, -370});
    box(gate, {20, 4, 2}, true);
    probe(gate);
    car.throttle = 1;
    steps(100);
    // Comes after 100 of the 350 steps, while the car is under throttle, so its speed has to
    // survive the shift.
    if (moveBack) origin().shift(kBack);
    steps(250);
    return {WorldOrigin::toWorld(car.object().position()), car.speed(), recordedCalls()};
  }
};

TEST_F(WorldOriginTest, MovingTheWorldBackChangesNothingTheGameSees) {
  const Drive still = driveThroughGate(false);
  const Drive moved = driveThroughGate(true);
  EXPECT_LT(across(still.car, moved.car), 0.01);
  EXPECT_NEAR(still.speed, moved.speed, 0.01f);
  EXPECT_EQ(still.calls, moved.calls);
  // Two empty logs would also be equal, so this proves the probes recorded something.
  EXPECT_FALSE(moved.calls.empty());
}

TEST_F(WorldOriginTest, PlacesNearTheViewGoBackExactly) {
  Object& crate = make("Crate", {2049.25f, 3.5f, 3071.0078125f});
  box(crate, {1, 1, 1});
  origin().shift(kBack);
  // Equality can be exact because 3071.0078125 is a multiple of 1/128 and fits a float, as does
  // the difference, 3071.0078125 - 3072 = -0.9921875.
  EXPECT_EQ(crate.position(), (Vec3{1.25f, 3.5f, -0.9921875f}));
  const WorldPlace world = WorldOrigin::toWorld(crate.position());
  EXPECT_EQ(world.x, 2049.25);
  EXPECT_EQ(world.z, 3071.0078125);
  EXPECT_EQ(WorldOrigin::fromWorld(world), crate.position());
}

// A group at the origin stays, so its children keep small, precise places; anything
// with components of its own (a section, a car) moves itself.
TEST_F(WorldOriginTest, ABareGroupStaysAndItsChildrenMove) {
  Object& cars = make("Cars", {});
  Object& car = make("Car", {2100, 0, 3000}, &cars);
  box(car, {1, 1, 1});
  Object& road = make("Road", {});
  road.addComponent<ContactProbe>();
  make("Section", {2000, 0, 3100}, &road);
  origin().shift(kBack);
  EXPECT_EQ(cars.position(), Vec3{});
  EXPECT_EQ(car.localPosition(), (Vec3{52, 0, -72}));
  EXPECT_EQ(road.position(), (Vec3{-2048, 0, -3072}));
  // The section moves only through its parent: -2048 + 2000 = -48. Shifting it as well would give
  // -2096.
  EXPECT_EQ(road.child(0)->position(), (Vec3{-48, 0, 28}));
}

// The platform is moved as a body like any other, so it carries no sudden speed
// into what rests on it.
TEST_F(WorldOriginTest, WhatRestsOnAKinematicBodyStaysAtRest) {
  Object& platform = make("Platform", {0, -0.5f, 0});
  box(platform, {10, 1, 10});
  body(platform, true);
  Object& crate = make("Crate", {0, 0.5f, 0});
  box(crate, {1, 1, 1});
  Rigidbody& rb = body(crate);
  steps(100);
  origin().shift(kBack);
  steps(5);
  EXPECT_LT(rb.velocity().magnitude(), 0.05f);
  EXPECT_NEAR(crate.position().x, -2048, 0.01f);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
}

TEST_F(WorldOriginTest, TheViewGoingPastTheReachMovesTheWorldBack) {
  Object& view = make("View", {5000, 2, 300});
  view.addComponent<Camera>();
  runFrames(2, kStep);
  // The offset overshoots the view's x, leaving 5000 - 5120 = -120, while z at 300 stays
  // unshifted.
  EXPECT_EQ(origin().offset().x, 5120);
  EXPECT_EQ(origin().offset().z, 0);
  EXPECT_EQ(view.position(), (Vec3{-120, 2, 300}));
  runFrames(2, kStep);
  // At -120 the view is within reach again, so further frames must not shift a second time.
  EXPECT_EQ(origin().offset().x, 5120);
}

TEST_F(WorldOriginTest, TheScenesOwnNavigationMeshAnswersWhereItNowLies) {
  Object& field = make("Field", {3000, -0.5f, 3000});
  field.addComponent<NavWalkable>()->size = {20, 1, 20};
  engine().system<NavigationSystem>().rebuild();
  Vec3 before, after;
  ASSERT_TRUE(Navigation::samplePosition({3002, 0, 3001}, 2, before));
  origin().shift(kBack);
  // No rebuild follows the shift, so the mesh built earlier has to answer at (954, 0, -71).
  ASSERT_TRUE(Navigation::samplePosition(Vec3{3002, 0, 3001} - kBack, 2, after));
  EXPECT_LT(Vec3::distance(before - kBack, after), 0.01f);
}

// What outlives the scene is back in the world's own coordinates for the next one.
TEST_F(WorldOriginTest, ALoadedSceneStartsAtTheOrigin) {
  Object& kept = make("Kept", {2500, 0, 2500});
  // With a component of its own, the object is not a bare group and is moved itself.
  kept.addComponent<ContactProbe>();
  engine().dontDestroyOnLoad(&kept);
  origin().shift(kBack);
  engine().loadSceneNow(engine().sceneFile(0), 0);
  EXPECT_EQ(origin().offset().x, 0);
  EXPECT_EQ(origin().offset().z, 0);
  EXPECT_EQ(kept.position(), (Vec3{2500, 0, 2500}));
}

}  // namespace
}  // namespace dl::test
