/*
 * Checks Physics::raycast() through components in a running scene: which collider is hit, where,
 * and how soon a changed object is seen. The fixture lines up three boxes on the z axis, and the
 * tests change the nearest one between queries without running a frame, so the queries themselves
 * must pick up the new state.
 */
#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"

namespace dl::test {
namespace {

class RaycastTest : public PhysicsTest {
 protected:
  // All boxes have side 2: the fog trigger covers z = 1 to 3, `near` 4 to 6 and `far` 9 to 11. A
  // ray from the origin along +z meets them in that order.
  void SetUp() override {
    PhysicsTest::SetUp();
    near = &make("Near", {0, 0, 5});
    nearCollider = &box(*near, {2, 2, 2});
    far = &make("Far", {0, 0, 10});
    box(*far, {2, 2, 2});
    far->layer = 8;
    Object& fog = make("Fog", {0, 0, 2});
    box(fog, {2, 2, 2}, true);
  }
  // Null stands for no hit, which lets a test compare objects directly.
  Object* hitBy(Vec3 origin, Vec3 dir, std::uint32_t mask = Physics::allLayers, float range = 100) {
    RaycastHit hit;
    return Physics::raycast(origin, dir, range, mask, hit) ? &hit.collider->object() : nullptr;
  }
  Object* near = nullptr;
  Object* far = nullptr;
  Collider* nearCollider = nullptr;
};

TEST_F(RaycastTest, NearestColliderOnTheMaskedLayersIsHitAndTriggersAreNot) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({}, {0, 0, 1}, 100, Physics::allLayers, hit));
  EXPECT_EQ(&hit.collider->object(), near);
  EXPECT_NEAR(hit.distance, 4, 1e-4);
  EXPECT_NEAR(hit.point.z, 4, 1e-4);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4);
  EXPECT_EQ(hitBy({}, {0, 0, 1}, 1u << 8), far);
  EXPECT_EQ(hitBy({}, {0, 0, 1}, 1u << 3), nullptr);
  // The nearest solid face is at 4, just out of this range.
  EXPECT_EQ(hitBy({}, {0, 0, 1}, Physics::allLayers, 3.9f), nullptr);
}

TEST_F(RaycastTest, DisabledOrInactiveColliderIsNotHit) {
  nearCollider->setEnabled(false);
  EXPECT_EQ(hitBy({}, {0, 0, 1}), far);
  nearCollider->setEnabled(true);
  EXPECT_EQ(hitBy({}, {0, 0, 1}), near);
  near->setActive(false);
  EXPECT_EQ(hitBy({}, {0, 0, 1}), far);
}

TEST_F(RaycastTest, RayFollowsAColliderMovedThisFrame) {
  // The box is now behind the origin, so the second ray also shows that nothing remains at its old
  // place.
  near->setPosition({0, 0, -5});
  EXPECT_EQ(hitBy({}, {0, 0, -1}), near);
  EXPECT_EQ(hitBy({}, {0, 0, 1}), far);
}

TEST_F(RaycastTest, LayerChangeIsSeenAtTheNextQuery) {
  near->layer = 8;
  EXPECT_EQ(hitBy({}, {0, 0, 1}, 1u), nullptr);
  EXPECT_EQ(hitBy({}, {0, 0, 1}, 1u << 8), near);
}

TEST_F(RaycastTest, ScaleAndRotationShapeTheCollider) {
  near->setLocalScale({1, 1, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({}, {0, 0, 1}, 100, Physics::allLayers, hit));
  // Scaling makes the half depth 1 * 3, so the face is at 5 - 3 = 2.
  EXPECT_NEAR(hit.distance, 2, 1e-4);
  near->setLocalScale({1, 1, 1});
  near->setRotation(Quat::euler({0, 45, 0}));
  ASSERT_TRUE(Physics::raycast({}, {0, 0, 1}, 100, Physics::allLayers, hit));
  // Turned by 45 degrees, the box points an edge at the ray, half a diagonal or sqrt(2) before its
  // centre.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4);
}

TEST_F(RaycastTest, MeshColliderIsHitOnItsTriangles) {
  Object& ramp = make("Ramp", {20, 0, 0});
  auto* mesh = ramp.addComponent<MeshCollider>();
  // Two triangles form one slope from y = 0 at z = -2 to y = 1 at z = 2. The ray comes down at z =
  // 0, halfway up, hence 0.5.
  mesh->vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 1, 2}, {-2, 0, -2}, {2, 1, 2}, {-2, 1, 2}};
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({20, 5, 0}, {0, -1, 0}, 100, Physics::allLayers, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4);
  EXPECT_GT(hit.normal.y, 0.9f);
}

}  // namespace
}  // namespace dl::test
