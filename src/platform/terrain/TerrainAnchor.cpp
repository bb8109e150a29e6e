/*
 * Replaces the object's local height once, on awake, with the parent terrain's height at its local
 * x and z plus `lift`; without a Terrain on the direct parent it stays put.
 */
#include "platform/terrain/TerrainAnchor.h"

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/terrain/Terrain.h"

namespace dl {

void TerrainAnchor::awake() {
  Object* parent = object().parent();
  const Terrain* terrain = parent ? parent->getComponent<Terrain>() : nullptr;
  if (!terrain) return;
  Vec3 at = object().localPosition();
  object().setLocalPosition({at.x, terrain->shape().height(at.x, at.z) + lift, at.z});
}

DL_COMPONENT(TerrainAnchor) { cls.field("lift", &TerrainAnchor::lift); }

}  // namespace dl
