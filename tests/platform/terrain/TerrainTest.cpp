/*
 * Checks that the ground drawn, the ground rays hit and the ground a character walks on are the
 * same surface. The fixture sets up a terrain with a renderer and a collider on an object away
 * from the origin, so the tests must convert between local and world places. The terrain's own
 * shape serves as the measure for both physics tests.
 */
#include "platform/terrain/Terrain.h"

#include <gtest/gtest.h>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/terrain/TerrainCollider.h"

namespace dl::test {
namespace {

class TerrainTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Object& o = make("Ground", {10, 2, 0});
    renderer = o.addComponent<MeshRenderer>();
    terrain = o.addComponent<Terrain>();
    terrain->amplitude = 4;
    terrain->wavelength = 40;
    terrain->width = terrain->length = 120;
    terrain->edge = 5;
    terrain->blend = 10;
    terrain->flatZones = {{{-40, 0, 0}, {-40, 0, 0}, 6}};
    // The fields are set directly, so the terrain is told of it before the collider is added and
    // the first step runs.
    terrain->fieldsChanged();
    o.addComponent<TerrainCollider>();
    steps(1);
  }
  // The object stands at (10, 2, 0): world x loses 10 to become local, and the height gains 2.
  float groundAt(float x, float z) const { return 2 + terrain->shape().height(x - 10, z); }

  MeshRenderer* renderer = nullptr;
  Terrain* terrain = nullptr;
};

TEST_F(TerrainTest, RaysMeetTheReliefWhereItIsDrawn) {
  const TerrainShape& shape = terrain->shape();
  int hits = 0;
  for (int row = 2; row < shape.rows() - 2; row += 3)
    for (int column = 2; column < shape.columns() - 2; column += 3) {
      Vec3 p = shape.point(column, row);
      RaycastHit hit;
      ASSERT_TRUE(Physics::raycast({p.x + 10, 20, p.z}, {0, -1, 0}, 40, Physics::allLayers, hit));
      EXPECT_NEAR(hit.point.y, p.y + 2, 0.01f);
      // Counts the points well off the level, so that the test cannot pass on flat ground alone.
      hits += std::abs(p.y) > 0.5f;
    }
  EXPECT_GT(hits, 0) << "some of the rays met relief, not flat ground";
  ASSERT_NE(renderer->model, nullptr);
  EXPECT_EQ(renderer->model, &terrain->model());
  EXPECT_GE(renderer->model->meshes.size(), 2u);  // chunks the camera can leave out one by one
}

TEST_F(TerrainTest, AWalkerCrossesTheReliefWithoutFallingThrough) {
  Object& player = make("Player", {10 - 40, 2 + 1.1f, 0});  // on the flat spot
  auto* mover = player.addComponent<CharacterMover>();
  float fall = 0, lowestClearance = 10;
  for (int i = 0; i < 400; ++i) {
    // On the ground a small downward speed keeps the mover in contact on descents; in the air the
    // fall gathers speed step by step.
    fall = mover->isGrounded() ? -1.0f : fall - 20 * kStep;
    mover->move(Vec3{4, fall, 1.5f} * kStep);
    steps(1);
    Vec3 at = player.position();
    lowestClearance = std::min(lowestClearance, at.y - groundAt(at.x, at.z));
  }
  EXPECT_GT(player.position().x, 0.0f) << "walked well into the relief";
  EXPECT_GT(lowestClearance, 0.5f) << "the capsule's centre stays above the ground under it";
  EXPECT_TRUE(mover->isGrounded());
}

}  // namespace
}  // namespace dl::test
