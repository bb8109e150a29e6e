#pragma once
// Private to the navigation kit: turns the geometry under one tile into Detour
// tile data. One builder serves all tiles and may run on several threads at once.
#include <Recast.h>

#include <span>
#include <string>
#include <vector>

#include "platform/navigation/NavMesh.h"

namespace dl {

/// A solid box reduced to what carving needs: its outline seen from above and
/// the height range it blocks.
struct NavPrism {
  std::vector<float> outline;  // x, y, z per corner, convex, in order
  float minY = 0, maxY = 0;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;

  static NavPrism fromBox(const NavBox& box, float clearance);
};

/// What lies under one tile: indices of triangles and prisms.
struct NavTileJob {
  int x = 0, z = 0;
  std::vector<int> triangles;
  std::vector<int> prisms;
};

struct NavTileData {
  unsigned char* data = nullptr;  // allocated with dtAlloc; the mesh takes it
  int size = 0;
  int polygons = 0;
  std::string error;  // the failing stage, empty on success
};

class NavTileBuilder {
 public:
  NavTileBuilder(const NavGeometry& geometry, std::span<const NavPrism> prisms, const NavBuildSettings& settings,
                 const float origin[3], float maxY);

  /// The tiles of a tilesX by tilesZ grid that hold any triangle, with what lies
  /// under each (a tile sees its neighbours' geometry within its border).
  std::vector<NavTileJob> jobs(int tilesX, int tilesZ) const;
  /// Empty data with no error when nothing under the tile is walkable.
  NavTileData build(const NavTileJob& job) const;

 private:
  rcConfig tileConfig(const NavTileJob& job) const;
  void markWalkable(const NavTileJob& job, std::vector<int>& triangles, std::vector<unsigned char>& areas) const;
  NavTileData pack(const NavTileJob& job, rcPolyMesh& polys, const rcPolyMeshDetail& detail) const;

  const NavGeometry& geometry_;
  std::span<const NavPrism> prisms_;
  NavBuildSettings settings_;
  rcConfig config_{};
  float origin_[3];
  float maxY_;
};

}  // namespace dl
