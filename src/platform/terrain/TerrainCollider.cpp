/*
 * Hands physics a mesh built from the triangles of the Terrain on the same object, each corner
 * multiplied by the given scale; with no Terrain, no triangles are added.
 */
#include "platform/terrain/TerrainCollider.h"

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/physics/ColliderFields.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/terrain/Terrain.h"

namespace dl {

ShapePart TerrainCollider::shape(Vec3 scale) const {
  ShapePart part;
  part.kind = ShapeKind::Mesh;
  const Terrain* terrain = object().getComponent<Terrain>();
  if (!terrain) return part;
  const std::vector<Vec3>& triangles = terrain->triangles();
  // Grounds with the same fields share the terrain's list, so the scaled corners go into the
  // part's own copy.
  part.triangles.reserve(triangles.size());
  for (Vec3 v : triangles) part.triangles.push_back(v.scaled(scale));
  return part;
}

DL_COMPONENT(TerrainCollider) { colliderFields(cls); }

}  // namespace dl
