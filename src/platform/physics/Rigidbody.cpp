/*
 * Hands velocity access and the enable/disable life cycle to the engine's PhysicsSystem, passing
 * the component itself, and registers three fields by name.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/Registration.h"
#include "platform/physics/PhysicsSystem.h"

namespace dl {

Vec3 Rigidbody::velocity() const {
  auto* physics = Engine::current().findSystem<PhysicsSystem>();
  return physics ? physics->velocity(*this) : Vec3{};
}

// Without a PhysicsSystem the value is dropped, not kept for later.
void Rigidbody::setVelocity(Vec3 velocity) {
  if (auto* physics = Engine::current().findSystem<PhysicsSystem>()) physics->setVelocity(*this, velocity);
}

void Rigidbody::onEnable() { Engine::current().system<PhysicsSystem>().attach(*this); }

// Uses the lookup that may find nothing, so disabling without a PhysicsSystem does nothing.
void Rigidbody::onDisable() {
  if (auto* physics = Engine::current().findSystem<PhysicsSystem>()) physics->detach(*this);
}

DL_COMPONENT(Rigidbody) {
  cls.field("mass", &Rigidbody::mass)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("useGravity", &Rigidbody::useGravity);
}

}  // namespace dl
