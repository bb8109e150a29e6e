/*
 * Loads one JSON scene that holds the physics component types and tests it twice: first that the
 * fields arrive in the components, then that the loaded objects behave in the simulation. Each
 * test starts its own engine from the same text, so positions and sizes in the scene are tied to
 * the numbers in both.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"

namespace dl::test {
namespace {

// The ground's top is at y = 0. The ramp is a single triangle that rises from y = 0 at z = -1 to y
// = 1 at z = 1. The ball's centre offset equals its radius, which puts the object's own position
// at the lowest point of the sphere.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Ramp", "position": [10, 0, 0], "components": [{"type": "MeshCollider",
    "vertices": [[-1, 0, -1], [1, 0, -1], [0, 1, 1]]}]},
  {"name": "Ball", "position": [0, 5, 0], "components": [
    {"type": "SphereCollider", "radius": 0.25, "center": [0, 0.25, 0]},
    {"type": "Rigidbody", "mass": 2, "useGravity": true}]},
  {"name": "Zone", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Ghost", "position": [-5, 0, 0], "components": [{"type": "CapsuleCollider", "enabled": false,
    "radius": 0.3, "height": 1.5}]},
  {"name": "Player", "position": [0, 1, 5], "components": [{"type": "CharacterMover", "radius": 0.4, "height": 1.8}]},
  {"name": "Car", "position": [0, 1, -10], "components": [{"type": "BoxCollider", "size": [2, 1, 4]},
    {"type": "Rigidbody", "mass": 900, "isKinematic": true},
    {"type": "VehicleController", "maxMotorForce": 5000, "maxSpeed": 20, "maxSteerAngle": 25,
     "maxBrakeForce": 6000, "wheelRadius": 0.35, "suspensionRest": 0.25}]}
]})";

class PhysicsSceneDataTest : public EngineTest {};

TEST_F(PhysicsSceneDataTest, SceneDataSetsEveryPhysicsField) {
  startEngine(kScene);
  EXPECT_EQ(component<SphereCollider>("/Ball")->radius, 0.25f);
  EXPECT_EQ(component<SphereCollider>("/Ball")->center, (Vec3{0, 0.25f, 0}));
  EXPECT_EQ(component<Rigidbody>("/Ball")->mass, 2);
  // Looked up by the base type, although the scene names a BoxCollider.
  EXPECT_TRUE(component<Collider>("/Zone")->isTrigger);
  EXPECT_EQ(component<MeshCollider>("/Ramp")->vertices.size(), 3u);
  EXPECT_FALSE(component<CapsuleCollider>("/Ghost")->enabled());
  EXPECT_EQ(component<CapsuleCollider>("/Ghost")->height, 1.5f);
  EXPECT_EQ(component<CharacterMover>("/Player")->radius, 0.4f);
  EXPECT_TRUE(component<Rigidbody>("/Car")->isKinematic);
  auto* car = component<VehicleController>("/Car");
  EXPECT_EQ(car->maxMotorForce, 5000);
  EXPECT_EQ(car->maxSpeed, 20);
  EXPECT_EQ(car->maxSteerAngle, 25);
  EXPECT_EQ(car->maxBrakeForce, 6000);
  EXPECT_EQ(car->wheelRadius, 0.35f);
  EXPECT_EQ(car->suspensionRest, 0.25f);
}

TEST_F(PhysicsSceneDataTest, SceneBodiesSimulateAndDisabledCollidersStayOut) {
  startEngine(kScene);
  // 150 frames of 0.02 are three seconds, time for the ball to drop 5 units and settle.
  runFrames(150, 0.02f);
  // At rest this is 0 and not the radius, because of the centre offset.
  EXPECT_NEAR(find("/Ball")->position().y, 0, 0.05f);
  RaycastHit hit;
  // The ray ends at y = 0.1, just above the ground, so the disabled capsule is the only thing here
  // that could have stopped it.
  EXPECT_FALSE(Physics::raycast({-5, 5, 0}, {0, -1, 0}, 4.9f, Physics::allLayers, hit));
  // At z = 0.5 the triangle's height is (0.5 + 1) / 2 = 0.75. The ground lies below, so a missing
  // ramp would show up as a different object.
  ASSERT_TRUE(Physics::raycast({10, 5, 0.5f}, {0, -1, 0}, 10, Physics::allLayers, hit));
  EXPECT_EQ(&hit.collider->object(), find("/Ramp"));
  EXPECT_NEAR(hit.point.y, 0.75f, 1e-4);
}

}  // namespace
}  // namespace dl::test
