/*
 * Forwards the static ray query to the PhysicsSystem of the current engine, which takes up pending
 * changes first.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsSystem.h"

namespace dl {

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit) {
  return Engine::current().system<PhysicsSystem>().raycast(origin, direction, maxDistance, layerMask, hit);
}

}  // namespace dl
