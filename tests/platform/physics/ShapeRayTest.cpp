/*
 * Casts single rays at one box, sphere, capsule or triangle and compares the hit flag, distance
 * and surface normal with values worked out by hand. The table feeds one parameterized test, which
 * builds its shape through shapeOf, and a separate test checks the range limit. The shapes sit
 * around the origin, so a distance is the ray's start coordinate less the shape's extent on that
 * axis.
 */
#include "platform/physics/ShapeRay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dl {
namespace {

// Fills in the sizes for each kind at once, and the kind decides which of them count. The box
// therefore ends at z = -3 and 3, and the triangle lies flat in the plane y = 0.
ShapePart shapeOf(ShapeKind kind) {
  ShapePart p;
  p.kind = kind;
  p.halfExtents = {1, 2, 3};
  p.radius = 1;
  p.height = 4;  // capsule: side wall from y = -1 to 1, caps beyond
  p.triangles = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
  return p;
}

struct RayCase {
  const char* name;
  ShapeKind kind;
  Vec3 origin, direction;
  bool hits;
  float distance;
  Vec3 normal;
};

class ShapeRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRayTest, HitsTheSurfaceFirstMet) {
  const RayCase& c = GetParam();
  ShapeRayHit hit;
  ASSERT_EQ(rayShape(shapeOf(c.kind), c.origin, c.direction.normalized(), 100, hit), c.hits);
  // A miss has no distance or normal to compare; those columns are just fillers in the table.
  if (!c.hits) return;
  EXPECT_NEAR(hit.distance, c.distance, 1e-4);
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4);
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4);
  EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4);
}

const float kDiagonal = std::sqrt(2.0f);

// In the slanted case the ray runs 0.707 above the cap's centre at y = 1. With radius 1 it meets
// the cap at x = -0.707, which is 4.293 from its start at x = -5. TriangleMissed passes within the
// triangle's bounds but outside its edge, as the triangle is only 0.05 wide on that side at z =
// 0.9.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRayTest,
    ::testing::Values(RayCase{"BoxFace", ShapeKind::Box, {0, 0, -10}, {0, 0, 1}, true, 7, {0, 0, -1}},
                      RayCase{"BoxTopFromAbove", ShapeKind::Box, {0.5f, 9, 0}, {0, -1, 0}, true, 7, {0, 1, 0}},
                      RayCase{"BoxMissedBeside", ShapeKind::Box, {1.5f, 0, -10}, {0, 0, 1}, false, 0, {}},
                      RayCase{"BoxFromInside", ShapeKind::Box, {}, {0, 0, 1}, false, 0, {}},
                      RayCase{"BoxBehindTheRay", ShapeKind::Box, {0, 0, 10}, {0, 0, 1}, false, 0, {}},
                      RayCase{"Sphere", ShapeKind::Sphere, {-5, 0, 0}, {1, 0, 0}, true, 4, {-1, 0, 0}},
                      RayCase{"SphereFromInside", ShapeKind::Sphere, {0.5f, 0, 0}, {1, 0, 0}, false, 0, {}},
                      RayCase{"CapsuleSide", ShapeKind::Capsule, {-5, 0.5f, 0}, {1, 0, 0}, true, 4, {-1, 0, 0}},
                      RayCase{"CapsuleTopCap", ShapeKind::Capsule, {0, 9, 0}, {0, -1, 0}, true, 7, {0, 1, 0}},
                      RayCase{"CapsuleCapSlanted", ShapeKind::Capsule, {-5, 1 + 1 / kDiagonal, 0}, {1, 0, 0}, true,
                              5 - 1 / kDiagonal, {-1 / kDiagonal, 1 / kDiagonal, 0}},
                      RayCase{"CapsuleMissedAbove", ShapeKind::Capsule, {-5, 2.5f, 0}, {1, 0, 0}, false, 0, {}},
                      RayCase{"TriangleFromBelow", ShapeKind::Mesh, {0, -3, 0}, {0, 1, 0}, true, 3, {0, -1, 0}},
                      RayCase{"TriangleMissed", ShapeKind::Mesh, {0.9f, 3, 0.9f}, {0, -1, 0}, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The face is 7 away, so the two ranges lie just short of it and just past it.
TEST(ShapeRayRange, HitsBeyondTheRangeDoNotCount) {
  ShapeRayHit hit;
  EXPECT_FALSE(rayShape(shapeOf(ShapeKind::Box), {0, 0, -10}, {0, 0, 1}, 6.9f, hit));
  EXPECT_TRUE(rayShape(shapeOf(ShapeKind::Box), {0, 0, -10}, {0, 0, 1}, 7.1f, hit));
}

}  // namespace
}  // namespace dl
