#pragma once
// Exact ray tests against the physics kit's shapes. The rigid-body library's own
// ray test walks convex shapes iteratively and drifts by centimetres on large
// boxes such as road slabs, which wheels and aiming cannot live with.
#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

struct ShapeRayHit {
  float distance = 0;
  Vec3 normal;  ///< Facing back along the ray.
};

/// `origin` and unit `direction` are in the part's own frame (its position and
/// rotation already undone). A ray starting inside a solid shape does not hit it;
/// mesh triangles are hit from either side.
bool rayShape(const ShapePart& part, Vec3 origin, Vec3 direction, float maxDistance, ShapeRayHit& hit);

}  // namespace dl
