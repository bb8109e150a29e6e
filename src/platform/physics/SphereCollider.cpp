/*
 * Describes the sphere to the physics code as one shape part with the object's scale already in
 * its radius.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ColliderFields.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

ShapePart SphereCollider::shape(Vec3 scale) const {
  ShapePart part;
  part.kind = ShapeKind::Sphere;
  // Mirrored axes count by their size: radius 0.5 under scale (1, -3, 2) gives 1.5.
  part.radius = radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return part;
}

DL_COMPONENT(SphereCollider) { colliderFields(cls).field("radius", &SphereCollider::radius); }

}  // namespace dl
