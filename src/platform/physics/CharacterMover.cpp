/*
 * Passes moves to the physics system and keeps the grounded answer it returns.
 */
#include "platform/physics/CharacterMover.h"

#include "platform/physics/ColliderFields.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

ShapePart CharacterMover::shape(Vec3 scale) const { return capsule(radius, height, scale); }

void CharacterMover::move(Vec3 delta) {
  // A skipped move leaves grounded_ as the last completed move set it.
  if (!isActiveAndEnabled()) return;
  grounded_ = Engine::current().system<PhysicsSystem>().move(*this, delta);
}

DL_COMPONENT(CharacterMover) {
  colliderFields(cls).field("radius", &CharacterMover::radius).field("height", &CharacterMover::height);
}

}  // namespace dl
