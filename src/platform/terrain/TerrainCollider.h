#pragma once
// The surface of the Terrain on the same object, exact, for walking and
// driving on it. Static ground only: under a Rigidbody it would stand in as
// its convex hull.
#include "platform/physics/Collider.h"

namespace dl {

class TerrainCollider : public Collider {
 private:
  ShapePart shape(Vec3 scale) const override;
};

}  // namespace dl
