/*
 * Supplies an upright capsule as the collider's shape, leaving the scaling to Collider::capsule,
 * and registers its fields.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/ColliderFields.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

ShapePart CapsuleCollider::shape(Vec3 scale) const { return capsule(radius, height, scale); }

DL_COMPONENT(CapsuleCollider) {
  colliderFields(cls).field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

}  // namespace dl
