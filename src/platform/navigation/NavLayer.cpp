#include "platform/navigation/NavLayer.h"

namespace dl {

namespace {

// An agent or a query belongs to a mesh that lies this close to it.
constexpr float kReach = 3.0f;

}  // namespace

float NavLayer::distanceTo(Vec3 world) const {
  if (!placed() || !mesh) return -1;
  Vec3 local = toMesh(world), hit;
  if (!mesh->samplePosition(local, kReach, hit)) return -1;
  return Vec3::distance(local, hit);
}

}  // namespace dl
