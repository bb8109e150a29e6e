#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

Rigidbody* Collider::attachedRigidbody() const {
  auto* physics = Engine::current().findSystem<PhysicsSystem>();
  return physics ? physics->rigidbodyOf(*this) : nullptr;
}

ShapePart Collider::capsule(float radius, float height, Vec3 scale) {
  ShapePart part;
  part.kind = ShapeKind::Capsule;
  part.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
  part.height = height * std::fabs(scale.y);
  return part;
}

void Collider::onEnable() { Engine::current().system<PhysicsSystem>().attach(*this); }

void Collider::fieldsChanged() {
  if (auto* physics = Engine::current().findSystem<PhysicsSystem>()) physics->refresh(*this);
}

void Collider::onDisable() {
  if (auto* physics = Engine::current().findSystem<PhysicsSystem>()) physics->detach(*this);
}

}  // namespace dl
