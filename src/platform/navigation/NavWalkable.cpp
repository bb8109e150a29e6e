/*
 * Turns a marked object into input for a mesh build: a carved box, a walkable box top, or terrain
 * triangles. Everything goes from world space into the frame's space when a frame is given, so the
 * mesh can later move with that object.
 */
#include "platform/navigation/NavWalkable.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/navigation/NavMesh.h"
#include "platform/terrain/Terrain.h"

namespace dl {

void NavWalkable::addTo(NavGeometry& geometry, const Object* frame) const {
  // Terrain takes precedence: size and isObstacle are then ignored.
  if (terrain) return addTerrain(geometry, frame);
  const Object& o = object();
  const Vec3 half = size.scaled(o.lossyScale()) * 0.5f;
  const Vec3 center = frame ? frame->inverseTransformPoint(o.position()) : o.position();
  const Quat rotation = frame ? frame->rotation().inverse() * o.rotation() : o.rotation();
  // A mirrored object has negative scale, so the signs are dropped to keep the half extents
  // positive.
  const NavBox box{center, {std::abs(half.x), std::abs(half.y), std::abs(half.z)}, rotation};
  if (isObstacle)
    geometry.obstacles.push_back(box);
  else
    geometry.addBoxTop(box.center, box.halfExtents, box.rotation);
}

// The ground's own triangles, carried from its object's space into the frame.
void NavWalkable::addTerrain(NavGeometry& geometry, const Object* frame) const {
  const auto* ground = object().getComponent<Terrain>();
  if (!ground) return;
  // Indices continue after vertices already added by other walkables: with 12 present, the first
  // triangle gets 12, 13, 14.
  int next = static_cast<int>(geometry.vertices.size());
  for (Vec3 corner : ground->triangles()) {
    const Vec3 world = object().transformPoint(corner);
    geometry.vertices.push_back(frame ? frame->inverseTransformPoint(world) : world);
    geometry.indices.push_back(next++);
  }
}

DL_COMPONENT(NavWalkable) {
  cls.field("size", &NavWalkable::size)
      .field("isObstacle", &NavWalkable::isObstacle)
      .field("terrain", &NavWalkable::terrain);
}

}  // namespace dl
