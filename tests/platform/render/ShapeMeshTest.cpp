/*
 * Builds the mesh of each MeshShape and checks that it is closed to mistakes in winding, normals
 * and size. The fixture builds a fresh mesh for the shape under test, and two parameterized tests
 * walk its triangles and vertices. A further test covers capSign, which marks the half of a
 * capsule that a vertex belongs to.
 */
#include "platform/render/ShapeMesh.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dl {
namespace {

class ShapeMeshTest : public ::testing::TestWithParam<MeshShape> {
 protected:
  ShapeMesh mesh = ShapeMesh::build(GetParam());
};

TEST_P(ShapeMeshTest, TrianglesFaceOutwardsWithUnitNormals) {
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (const ShapeVertex& v : mesh.vertices) EXPECT_NEAR(v.normal.magnitude(), 1, 1e-4f);
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const ShapeVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                      &c = mesh.vertices[mesh.indices[i + 2]];
    // The cross product follows the order of the corners, so swapping two of them turns it round
    // and fails the comparison with the stored normals. Its length is zero for a triangle without
    // area, which is ruled out first because it has no direction to compare.
    Vec3 face = (b.position - a.position).cross(c.position - a.position);
    ASSERT_GT(face.sqrMagnitude(), 0) << "triangle " << i / 3;
    EXPECT_GT(face.dot(a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
  }
}

TEST_P(ShapeMeshTest, FillsItsUnitSizeAroundTheOrigin) {
  Vec3 low{1, 1, 1}, high{-1, -1, -1};
  for (const ShapeVertex& v : mesh.vertices) {
    low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
    high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z)};
  }
  bool flat = GetParam() == MeshShape::Plane;
  // The plane has no height, and the capsule is taller than the unit size by the offset of each
  // half.
  float halfHeight = flat ? 0 : GetParam() == MeshShape::Capsule ? 0.5f + ShapeMesh::kCapsuleHalfOffset : 0.5f;
  EXPECT_NEAR(low.x, -0.5f, 1e-4f);
  EXPECT_NEAR(high.x, 0.5f, 1e-4f);
  EXPECT_NEAR(low.z, -0.5f, 0.02f);  // rings of 16 segments reach the z extremes
  EXPECT_NEAR(high.z, 0.5f, 0.02f);
  EXPECT_NEAR(low.y, -halfHeight, 1e-4f);
  EXPECT_NEAR(high.y, halfHeight, 1e-4f);
}

// The enum value is the index into kMeshShapeNames, so the two must keep the same order for a test
// to carry the right name.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeMeshTest,
                         ::testing::Values(MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                                           MeshShape::Plane),
                         [](const auto& info) { return std::string(kMeshShapeNames[static_cast<size_t>(info.param)]); });

TEST(ShapeMeshCapsuleTest, EachHalfMovesApartAlongItsOwnSideOnly) {
  ShapeMesh capsule = ShapeMesh::build(MeshShape::Capsule);
  for (const ShapeVertex& v : capsule.vertices) {
    ASSERT_NE(v.capSign, 0);
    // Multiplying by the sign folds the lower half onto the upper one. No vertex may lie between
    // the two offsets, or it would be on the wrong side of its half when the halves move apart.
    EXPECT_GE(v.position.y * v.capSign, ShapeMesh::kCapsuleHalfOffset - 1e-5f);
  }
  for (MeshShape other : {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Plane})
    for (const ShapeVertex& v : ShapeMesh::build(other).vertices) EXPECT_EQ(v.capSign, 0);
}

}  // namespace
}  // namespace dl
