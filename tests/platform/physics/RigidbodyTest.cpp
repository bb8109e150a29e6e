/*
 * Checks how a box with a rigid body falls, rests, freezes, teleports and is drawn between steps.
 * SetUp leaves a unit crate 4 units above the ground and records contacts on both sides as text in
 * the order receiver, event, other. The tests advance the physics by a number of steps and read
 * the pose from the object, so the simulation has to write its result back there. Heights follow
 * from the shape: a unit box on ground at level 0 rests with its centre at 0.5.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/PhysicsFixture.h"

namespace dl::test {
namespace {

using Calls = std::vector<std::string>;

class RigidbodyTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    probe(ground());
    crate = &make("Crate", {0, 4, 0});
    box(*crate, {1, 1, 1});
    rb = &body(*crate);
    probe(*crate);
  }
  Object* crate = nullptr;
  Rigidbody* rb = nullptr;
};

TEST_F(RigidbodyTest, FallingBodyComesToRestOnTheGround) {
  steps(200);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  EXPECT_GT((crate->rotation() * Vec3{0, 1, 0}).y, 0.99f);
  EXPECT_EQ(recordedCalls(), (Calls{"Ground:hit:Crate", "Crate:hit:Ground"}));
}

TEST_F(RigidbodyTest, KinematicSwitchHoldsTheBodyAndLetsItGoAtRest) {
  steps(10);
  rb->isKinematic = true;
  steps(1);
  // Sampled one step after the switch, so the exact comparison below covers only steps taken while
  // kinematic.
  float held = crate->position().y;
  steps(50);
  EXPECT_EQ(crate->position().y, held);
  rb->isKinematic = false;
  steps(1);
  // Speed gathered in the first ten steps must be gone, so one step after release the body has
  // barely begun to fall.
  EXPECT_LT(rb->velocity().magnitude(), 0.5f);
  steps(150);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, PlacingTheObjectTeleportsTheBody) {
  steps(100);
  crate->setPosition({20, 3, 0});
  steps(1);
  EXPECT_NEAR(crate->position().x, 20, 1e-3);
  EXPECT_LT(crate->position().y, 3);
  steps(150);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

// A falling body is drawn between the poses of its last step, and put back exactly
// where the step left it, so the rules and the next step never see the drawn pose.
TEST_F(RigidbodyTest, DrawnPosesLieBetweenStepsAndGoBack) {
  steps(20);
  const float before = crate->position().y;
  steps(1);
  const Vec3 stepped = crate->position();
  const Quat turned = crate->rotation();
  PhysicsSystem& physics = engine().system<PhysicsSystem>();
  physics.beginDrawnPoses(0.25f);
  // A quarter of the way from the old pose to the new one: from 3.8 to 3.6 it would be 3.75.
  EXPECT_NEAR(crate->position().y, before + (stepped.y - before) * 0.25f, 1e-4f);
  physics.endDrawnPoses();
  EXPECT_EQ(crate->position(), stepped);
  EXPECT_EQ(crate->rotation(), turned);
  // Moved by the game since the step: drawn where the game put it.
  crate->setPosition({5, 3, 0});
  physics.beginDrawnPoses(0.5f);
  EXPECT_EQ(crate->position(), (Vec3{5, 3, 0}));
  physics.endDrawnPoses();
  steps(1);
  EXPECT_NEAR(crate->position().x, 5, 1e-3);
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesAStaticCollider) {
  steps(10);
  // Only the body goes; the object keeps its box, which must then hang in mid-air, well above the
  // resting height of 0.5.
  engine().destroy(rb);
  steps(1);
  float left = crate->position().y;
  steps(50);
  EXPECT_EQ(crate->position().y, left);
  EXPECT_GT(left, 1);
}

TEST_F(RigidbodyTest, BodyAddedAtRunTimeMakesAStaticColliderFall) {
  Object& bottle = make("Bottle", {3, 2, 0});
  auto* shape = bottle.addComponent<SphereCollider>();
  shape->radius = 0.25f;
  steps(20);
  EXPECT_EQ(bottle.position().y, 2);
  bottle.addComponent<Rigidbody>();
  steps(150);
  EXPECT_NEAR(bottle.position().y, 0.25f, 0.05f);
}

TEST_F(RigidbodyTest, DeactivatedBodyStaysPutAndResumesWhereItsObjectIs) {
  steps(5);
  crate->setActive(false);
  steps(50);
  float y = crate->position().y;
  // Five steps cover little of the drop from 4, so a height above 3 shows that the 50 inactive
  // steps moved nothing.
  EXPECT_GT(y, 3);
  crate->setActive(true);
  steps(150);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  EXPECT_EQ(countRecorded("Crate:part:Ground"), 0);
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheirBody) {
  Object& cart = make("Cart", {10, 3, 0});
  body(cart);
  Object& left = make("Left", {-1, 0, 0}, &cart);
  box(left, {1, 1, 1});
  Object& right = make("Right", {1, 0, 0}, &cart);
  box(right, {1, 1, 1});
  steps(200);
  EXPECT_NEAR(cart.position().y, 0.5f, 0.05f);
  // The cart stands at x = 10 and the child's local offset is -1, which gives 9 in the world.
  EXPECT_NEAR(left.position().x, 9, 0.05f);
  EXPECT_NEAR(right.position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace dl::test
