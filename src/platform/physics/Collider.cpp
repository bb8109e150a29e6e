#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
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
  // Scales of -2 on X and 1 on Z widen by 2; mirroring never makes the radius negative.
  part.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
  part.height = height * std::fabs(scale.y);
  return part;
}

namespace {
// Far more than the game's scenes make (a few hundred); a scene or a spawner that asks
// for more gets none of the rest rather than the memory and the time of every one.
constexpr size_t kMaxColliders = 20'000;
}  // namespace

void Collider::onEnable() {
  PhysicsSystem& physics = Engine::current().system<PhysicsSystem>();
  if (physics.colliderCount() >= kMaxColliders) {
    Log::error("No more than " + std::to_string(kMaxColliders) + " colliders: " + object().path() + " has none");
    return;
  }
  physics.attach(*this);
}

void Collider::fieldsChanged() {
  if (auto* physics = Engine::current().findSystem<PhysicsSystem>()) physics->refresh(*this);
}

void Collider::onDisable() {
  if (auto* physics = Engine::current().findSystem<PhysicsSystem>()) physics->detach(*this);
}

}  // namespace dl
