// What the world does with bodies and characters that leave it, and with the
// colliders bodies pass through.
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/FallRescue.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/SphereCollider.h"

namespace dl::test {
namespace {

class WorldFloorTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground(20);
  }
  int warnings() const {
    int n = 0;
    for (const std::string& line : Log::lines()) n += line.rfind("Warning: ", 0) == 0;
    return n;
  }
};

TEST_F(WorldFloorTest, ABodyFallingOffTheEdgeIsPutBackWhereItLastRestedWithAWarning) {
  Object& crate = make("Crate", {5, 0.5f, 0});
  box(crate, {1, 1, 1});
  body(crate).mass = 10;
  steps(20);
  crate.setPosition({30, 0.5f, 0});  // past the edge, over nothing
  steps(300);
  EXPECT_GT(crate.position().y, -1.0f);
  EXPECT_NEAR(crate.position().x, 5, 0.5f);
  EXPECT_EQ(warnings(), 1);
}

TEST_F(WorldFloorTest, ABodyBelowTheGroundIsPutBackOnTheGroundAboveIt) {
  Object& crate = make("Crate", {2, -500, 3});
  box(crate, {1, 1, 1});
  body(crate).mass = 10;
  steps(2);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.1f);
  EXPECT_NEAR(crate.position().x, 2, 1e-3f);
  EXPECT_NEAR(crate.position().z, 3, 1e-3f);
  EXPECT_EQ(warnings(), 1);
}

TEST_F(WorldFloorTest, ACharacterWalkingOffTheEdgeComesBackToWhereItLastStood) {
  Object& player = make("Player", {8, 1.1f, 0});
  auto* mover = player.addComponent<CharacterMover>();
  float fall = 0;
  for (int i = 0; i < 600; ++i) {
    fall = mover->isGrounded() ? 0 : fall - 20 * kStep;
    mover->move(Vec3{5, fall, 0} * kStep);
    steps(1);
    if (player.position().y < -200) break;
  }
  EXPECT_GT(player.position().y, -150.0f);
  EXPECT_GE(warnings(), 1);
}

// Walks +x until the first fall, then stands still: it must not be put back on the
// very edge it walked off, to fall again.
TEST_F(WorldFloorTest, ACharacterIsPutBackAwayFromTheEdgeAndStaysThere) {
  Object& player = make("Player", {0, 1.1f, 0});
  auto* mover = player.addComponent<CharacterMover>();
  float fall = 0;
  for (int i = 0; i < 600; ++i) {
    fall = mover->isGrounded() ? 0 : fall - 20 * kStep;
    mover->move(Vec3{warnings() == 0 ? 5.0f : 0.0f, fall, 0} * kStep);
    steps(1);
  }
  EXPECT_EQ(warnings(), 1);
  EXPECT_LT(player.position().x, 10 - 2.5f);  // the ground ends at x = 10
  EXPECT_NEAR(player.position().y, 1.1f, 0.2f);
}

// A car parked since over the places it stood gives no footing: the walker goes
// back to ground short of it, not onto its roof.
TEST_F(WorldFloorTest, ACharacterIsNotPutBackOntoWhatGivesNoFooting) {
  Object& player = make("Player", {0, 1.1f, 0});
  auto* mover = player.addComponent<CharacterMover>();
  Object* car = nullptr;
  float fall = 0;
  for (int i = 0; i < 600; ++i) {
    if (!car && player.position().x > 9.5f) {
      car = &make("Car", {6.5f, 0.45f, 0});
      box(*car, {3, 0.9f, 2}).standable = false;
    }
    fall = mover->isGrounded() ? 0 : fall - 20 * kStep;
    mover->move(Vec3{warnings() == 0 ? 5.0f : 0.0f, fall, 0} * kStep);
    steps(1);
  }
  EXPECT_EQ(warnings(), 1);
  EXPECT_LT(player.position().x, 5 - 0.5f + 0.05f);
  EXPECT_NEAR(player.position().y, 1.1f, 0.2f);
}

class PlaceAtTheStart : public RescuePlace {
 public:
  std::optional<RescuePose> placeAfterFall() override { return RescuePose{{0, 0, -5}, Quat::euler({0, 90, 0})}; }
};

TEST_F(WorldFloorTest, ABodyThatChoosesItsPlaceGoesThereUprightAndAtRest) {
  Object& car = make("Car", {0, 0.5f, 0});
  box(car, {1, 1, 2});
  body(car).mass = 100;
  car.addComponent<PlaceAtTheStart>();
  steps(10);
  car.setPosition({40, 0.5f, 0});
  car.setRotation(Quat::euler({80, 0, 30}));  // tumbling over the edge
  steps(200);
  EXPECT_EQ(warnings(), 1);
  EXPECT_NEAR(car.position().x, 0, 0.1f);
  EXPECT_NEAR(car.position().z, -5, 0.1f);
  EXPECT_NEAR(car.position().y, 0.5f, 0.1f);
  EXPECT_GT((car.rotation() * Vec3{0, 1, 0}).y, 0.99f);
  EXPECT_NEAR((car.rotation() * Vec3{0, 0, 1}).x, 1, 0.01f);
}

// A body first seen far off the ground has no place of its own to go back to.
TEST_F(WorldFloorTest, ABodyWithNoPlaceOnRecordGoesWhereTheWalkerLastStood) {
  Object& player = make("Player", {3, 1.1f, 4});
  auto* mover = player.addComponent<CharacterMover>();
  for (int i = 0; i < 10; ++i) {
    mover->move(Vec3{0, -0.2f, 0});
    steps(1);
  }
  Object& bottle = make("Bottle", {500, -1000, 0});
  box(bottle, {0.2f, 0.4f, 0.2f});
  body(bottle).mass = 1;
  steps(100);
  EXPECT_EQ(warnings(), 1);
  EXPECT_NEAR(Vec3::distance(bottle.position(), {3, 0.2f, 4}), 1, 0.2f);  // beside it, not on its head
}

TEST_F(WorldFloorTest, ANonSolidColliderLetsBodiesThroughButRaysFindIt) {
  Object& bush = make("Bush", {0, 0.5f, 0});
  bush.addComponent<SphereCollider>()->isSolid = false;
  probe(bush);
  Object& crate = make("Crate", {0, 3, 0});
  box(crate, {0.5f, 0.5f, 0.5f});
  body(crate).mass = 10;
  steps(100);
  EXPECT_NEAR(crate.position().y, 0.25f, 0.05f);
  EXPECT_EQ(countRecorded("Bush:hit:Crate"), 1);  // it was touched on the way
  RaycastHit hit;
  crate.setActive(false);
  ASSERT_TRUE(Physics::raycast({0, 0.5f, -5}, {0, 0, 1}, 10, Physics::allLayers, hit));
  EXPECT_EQ(&hit.collider->object(), &bush);
}

}  // namespace
}  // namespace dl::test
