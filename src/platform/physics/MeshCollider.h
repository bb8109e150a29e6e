#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace dl {

/// Triangles from scene data, every three `vertices` one triangle, in the
/// object's own space. Exact on static objects and triggers; under a Rigidbody
/// the mesh acts as its convex hull.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;

 private:
  ShapePart shape(Vec3 scale) const override;
};

}  // namespace dl
