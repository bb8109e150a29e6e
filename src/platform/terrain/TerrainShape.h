#pragma once
// The ground's relief as a pure function of its settings: gentle swells of
// smooth noise, held exactly flat along the edges and inside flat zones (the
// road, paths, yards, the spots where things stand), rising from them over
// `blend` metres. The same settings always give the same ground, so a section
// built at load matches its partner wherever both are flat.
//
// Coordinates are the ground's own: x across, z along, metres, the ground
// centred on its origin. Its two ends lean by `slant` (z = ±length/2 + slant·x),
// so that two grounds meeting at a bend in the road join edge to edge, neither
// overlapping nor leaving a wedge open.
#include <vector>

#include "platform/Math.h"

namespace dl {

/// Flat within `radius` of the segment `from`–`to` (a point when they are equal); heights ignored.
struct FlatZone {
  Vec3 from, to;
  float radius = 10;
};

struct TerrainSettings {
  int seed = 1;
  float amplitude = 2;     ///< Metres: the highest swell and the deepest hollow.
  float wavelength = 120;  ///< Metres across the broadest swell.
  float width = 100, length = 100;
  float cell = 4;    ///< Metres between grid points, at most.
  float slant = 0;   ///< How far the ends' z moves per metre of x.
  float edge = 10;   ///< A flat band along every border.
  float blend = 30;  ///< Metres over which relief rises from flat to full.
  std::vector<FlatZone> flatZones;
};

class TerrainShape {
 public:
  explicit TerrainShape(TerrainSettings settings);

  const TerrainSettings& settings() const { return settings_; }
  /// Height above the ground's origin at (x, z); 0 in flat places.
  float height(float x, float z) const;
  /// The upward surface normal at (x, z).
  Vec3 normal(float x, float z) const;
  /// 0 where the ground must stay flat, rising to 1 where relief is full.
  float freedom(float x, float z) const;
  /// The steepest rise per metre the settings allow anywhere.
  float maxSlope() const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  /// A grid point on the surface, column 0..columns, row 0..rows.
  Vec3 point(int column, int row) const;
  /// Every grid cell as two triangles, three corners each, each wound so that (b − a) × (c − a) points up, as the renderer's faces wind.
  std::vector<Vec3> triangles() const;

 private:
  float noise(float x, float z) const;

  TerrainSettings settings_;
  int columns_ = 1, rows_ = 1;
};

}  // namespace dl
