#pragma once
// Queries over the navigation meshes of the loaded scenes, wherever they now lie,
// for game code, in world space. With no mesh (no walkable ground loaded) every
// query fails.
#include <vector>

#include "platform/Math.h"

namespace dl {

class Navigation {
 public:
  /// Nearest mesh point within `maxDistance` of `point`, over all areas.
  static bool samplePosition(Vec3 point, float maxDistance, Vec3& hit);
  /// Distance from a point on the mesh to the mesh's nearest border, and where
  /// that border point lies if `edgePoint` is given.
  static bool findClosestEdge(Vec3 point, float& distance, Vec3* edgePoint = nullptr);
  /// The corners of the shortest walk over the mesh between two points near it.
  static bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners);
};

}  // namespace dl
