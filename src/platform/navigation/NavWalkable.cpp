/*
 * Turns a component's size and its object's transform into one oriented box, handed to the
 * geometry either as an obstacle or as a top face to walk on.
 */
#include "platform/navigation/NavWalkable.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/navigation/NavMesh.h"

namespace dl {

void NavWalkable::addTo(NavGeometry& geometry) const {
  const Object& o = object();
  const Vec3 half = size.scaled(o.lossyScale()) * 0.5f;
  // A mirroring scale makes a half size negative; half extents must not be.
  const NavBox box{o.position(), {std::abs(half.x), std::abs(half.y), std::abs(half.z)}, o.rotation()};
  if (isObstacle)
    geometry.obstacles.push_back(box);
  else
    geometry.addBoxTop(box.center, box.halfExtents, box.rotation);
}

DL_COMPONENT(NavWalkable) { cls.field("size", &NavWalkable::size).field("isObstacle", &NavWalkable::isObstacle); }

}  // namespace dl
