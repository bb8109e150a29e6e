/*
 * Describes a box to the physics code and registers its fields.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ColliderFields.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

ShapePart BoxCollider::shape(Vec3 scale) const {
  ShapePart part;
  part.kind = ShapeKind::Box;
  // Half lengths: size 2 at scale 3 gives 3.
  part.halfExtents = size.scaled(scale) * 0.5f;
  return part;
}

DL_COMPONENT(BoxCollider) { colliderFields(cls).field("size", &BoxCollider::size); }

}  // namespace dl
