/*
 * Checks the generated ground as pure geometry, with no engine or physics. One set of settings
 * describes a strip with a road, a round spot and slanted ends. The tests check that those places
 * are exactly level, that relief and slopes stay within bounds, that a seed repeats its ground,
 * and that the triangles face up. An oversized request must be cut down to a workable grid.
 */
#include "platform/terrain/TerrainShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dl::test {
namespace {

// A road section's ground in small: a road down the middle, a spot beside it,
// ends leaning for a bend.
TerrainSettings roadside(int seed = 5) {
  TerrainSettings s;
  s.seed = seed;
  s.amplitude = 5;
  s.wavelength = 100;
  s.width = 160;
  s.length = 300;
  s.cell = 4;
  s.slant = 0.11f;
  s.edge = 10;
  s.blend = 30;
  // Each zone is a segment and a radius: the road runs the whole length, 12 to either side, and
  // the spot has equal ends, making it a circle of 8.
  s.flatZones = {{{0, 0, -170}, {0, 0, 170}, 12}, {{50, 0, 40}, {50, 0, 40}, 8}};
  return s;
}

TEST(TerrainShapeTest, FlatZonesEdgesAndLeaningEndsAreExactlyFlat) {
  TerrainShape shape(roadside());
  for (float z = -150; z <= 150; z += 2.5f)
    for (float x : {-12.0f, -6.0f, 0.0f, 7.0f, 12.0f}) ASSERT_EQ(shape.height(x, z), 0.0f) << x << ", " << z;
  for (float a = 0; a < 6.3f; a += 0.3f) EXPECT_EQ(shape.height(50 + 7.9f * std::cos(a), 40 + 7.9f * std::sin(a)), 0.0f);
  for (float z = -150; z <= 150; z += 5) {
    // The ground spans x from -80 to 80 with a level edge of 10, so 71 is just inside the level
    // part.
    EXPECT_EQ(shape.height(-80, z), 0.0f);
    EXPECT_EQ(shape.height(71, z), 0.0f);
  }
  for (float x = -80; x <= 80; x += 5) {
    EXPECT_EQ(shape.height(x, 150 + 0.11f * x), 0.0f) << "far end, x " << x;
    EXPECT_EQ(shape.height(x, -141 + 0.11f * x), 0.0f) << "near end, x " << x;
  }
  float highest = 0;
  for (int row = 0; row <= shape.rows(); ++row)
    for (int column = 0; column <= shape.columns(); ++column)
      highest = std::max(highest, std::abs(shape.point(column, row).y));
  // Without this, ground that is level everywhere would pass the checks above.
  EXPECT_GT(highest, 1.0f) << "relief between the flat places";
  EXPECT_LE(highest, 5.0f);
}

TEST(TerrainShapeTest, SameSettingsGiveTheSameGroundAndAnotherSeedAnother) {
  TerrainShape a(roadside()), b(roadside()), other(roadside(6));
  EXPECT_EQ(a.triangles(), b.triangles());
  EXPECT_NE(a.triangles(), other.triangles());
}

TEST(TerrainShapeTest, NoSlopeIsSteeperThanTheBoundAndTheBoundIsWalkable) {
  TerrainShape shape(roadside());
  float steepest = 0;
  for (int row = 0; row < shape.rows(); ++row)
    for (int column = 0; column < shape.columns(); ++column) {
      Vec3 p = shape.point(column, row), across = shape.point(column + 1, row), along = shape.point(column, row + 1);
      steepest = std::max({steepest, std::abs(across.y - p.y) / Vec3::distance(across, p),
                           std::abs(along.y - p.y) / Vec3::distance(along, p)});
    }
  EXPECT_LE(steepest, shape.maxSlope());
  EXPECT_GT(steepest, 0.05f);
  EXPECT_LT(shape.maxSlope(), 0.8f);  // under 40 degrees: walked and driven up
}

TEST(TerrainShapeTest, TrianglesCoverTheGridFacingUp) {
  TerrainShape shape(roadside());
  auto triangles = shape.triangles();
  // Each cell is two triangles of three corners, hence six points.
  ASSERT_EQ(triangles.size(), static_cast<size_t>(shape.columns() * shape.rows() * 6));
  for (size_t i = 0; i < triangles.size(); i += 3)
    ASSERT_GT((triangles[i + 1] - triangles[i]).cross(triangles[i + 2] - triangles[i]).y, 0) << "triangle " << i / 3;
}

TEST(TerrainShapeTest, AHugeGridIsMadeCoarserToFit) {
  TerrainSettings s = roadside();
  s.width = s.length = 1e9f;
  s.cell = 0;
  // The side works out at about 1,024 points, as 1,024 squared is 1 << 20. The cast to double
  // below keeps the product from overflowing an int if the limit were missed.
  TerrainShape shape(s);
  EXPECT_LE(static_cast<double>(shape.columns() + 1) * (shape.rows() + 1), 1.01 * (1 << 20));  // about a million points
  EXPECT_GE(shape.columns(), 1000);
}

}  // namespace
}  // namespace dl::test
