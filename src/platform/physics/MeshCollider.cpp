/*
 * Turns a flat vertex list into scaled triangles, three entries to each.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/ColliderFields.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

ShapePart MeshCollider::shape(Vec3 scale) const {
  ShapePart part;
  part.kind = ShapeKind::Mesh;
  // Rounds down to whole triangles: with 8 vertices, 6 are reserved and the loop skips the last 2.
  part.triangles.reserve(vertices.size() - vertices.size() % 3);
  for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
    for (std::size_t k = i; k < i + 3; ++k) part.triangles.push_back(vertices[k].scaled(scale));
  }
  return part;
}

DL_COMPONENT(MeshCollider) { colliderFields(cls).field("vertices", &MeshCollider::vertices); }

}  // namespace dl
