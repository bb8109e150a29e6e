/*
 * Builds Detour tile data from triangles and box obstacles with Recast. The constructor turns the
 * build settings into one shared config, jobs() sorts triangles and prisms into the tiles they
 * touch, and build() takes one job from voxels through carving and polygons to pack(). A failing
 * stage puts its name in the result's error and ends that tile. Geometry and prisms are referred
 * to, not copied, so they must outlive the builder; build() only reads them and keeps its working
 * data local, which lets tiles be built in parallel.
 */
#include "platform/navigation/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace dl {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads vertex arrays as packed floats");

namespace {

struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, RecastDeleter>;

// Positive when the turn o, a, b goes from +x towards +z: (0,0), (1,0), (1,1) gives 1*1 - 0*1 = 1.
// Zero means collinear or repeated points.
float cross2(Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

/// Outline seen from above (monotone chain); collinear and repeated corners drop out.
std::vector<Vec3> hullXZ(std::vector<Vec3> points) {
  std::sort(points.begin(), points.end(), [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  std::vector<Vec3> hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross2(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The way back starts at the second-last point, as the last already ends the first chain; the
  // bound in lower keeps this pass from popping that chain.
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross2(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The second pass ends on the starting point again, so the last entry is dropped.
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

const float* asFloatArray(const std::vector<Vec3>& points) { return reinterpret_cast<const float*>(points.data()); }

// Positions off the grid count towards its edge tiles: with two 10-unit tiles, offset 25 gives
// floor 2, clamped to 1, and -0.5 gives -1, clamped to 0.
int clampTile(float offset, float tileWorld, int tiles) {
  return std::clamp(static_cast<int>(std::floor(offset / tileWorld)), 0, tiles - 1);
}

}  // namespace

NavPrism NavPrism::fromBox(const NavBox& box, float clearance) {
  std::vector<Vec3> corners;
  for (int i = 0; i < 8; ++i) {
    Vec3 h = box.halfExtents;
    // Bits 0, 1 and 2 of the counter choose the signs on x, y and z, so 5 (binary 101) is the
    // corner +x, -y, +z.
    Vec3 local{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    corners.push_back(box.center + box.rotation * local);
  }
  NavPrism prism;
  prism.minX = prism.maxX = corners[0].x;
  prism.minZ = prism.maxZ = corners[0].z;
  prism.minY = prism.maxY = corners[0].y;
  for (Vec3 c : corners) {
    prism.minX = std::min(prism.minX, c.x), prism.maxX = std::max(prism.maxX, c.x);
    prism.minY = std::min(prism.minY, c.y), prism.maxY = std::max(prism.maxY, c.y);
    prism.minZ = std::min(prism.minZ, c.z), prism.maxZ = std::max(prism.maxZ, c.z);
  }
  // Reaching down by the clearance also blocks ground under a raised box: with its bottom at 1.5
  // and a clearance of 2, the prism starts at -0.5 and takes in a floor at 0.
  prism.minY -= clearance;
  for (Vec3 c : hullXZ(corners)) prism.outline.insert(prism.outline.end(), {c.x, c.y, c.z});
  return prism;
}

NavTileBuilder::NavTileBuilder(const NavGeometry& geometry, std::span<const NavPrism> prisms,
                               const NavBuildSettings& settings, const float origin[3], float maxY)
    : geometry_(geometry), prisms_(prisms), settings_(settings), origin_{origin[0], origin[1], origin[2]}, maxY_(maxY) {
  rcConfig& c = config_;
  c.cs = settings.cellSize;
  c.ch = settings.cellHeight;
  c.walkableSlopeAngle = settings.maxSlope;
  // Height and radius round up to whole cells and climb rounds down, so rounding never favours the
  // agent. With a cell size of 0.3, a radius of 0.5 is ceil(1.67) = 2 cells, or 0.6 units.
  c.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
  c.maxSimplificationError = 1.3f;
  c.minRegionArea = 8 * 8;
  c.mergeRegionArea = 20 * 20;
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  c.tileSize = settings.tileCells;
  // Erosion also eats inward from the edge of the voxel field; a border wider than the radius
  // keeps that loss outside the tile itself. With 64 tile cells and a radius of 2, the border is 5
  // and the field 74 cells wide.
  c.borderSize = c.walkableRadius + 3;
  c.width = c.height = c.tileSize + 2 * c.borderSize;
  c.detailSampleDist = c.cs * 6.0f;
  c.detailSampleMaxError = c.ch;
}

std::vector<NavTileJob> NavTileBuilder::jobs(int tilesX, int tilesZ) const {
  std::vector<NavTileJob> grid(static_cast<size_t>(tilesX) * tilesZ);
  for (int z = 0; z < tilesZ; ++z)
    for (int x = 0; x < tilesX; ++x) grid[z * tilesX + x].x = x, grid[z * tilesX + x].z = z;
  const float tileWorld = config_.tileSize * config_.cs, border = config_.borderSize * config_.cs;
  // Widening the bounds by the border puts geometry near a seam into both tiles, so that their
  // edges can meet. With 16-unit tiles and a border of 1, x from 15.5 to 15.8 widens to 14.5 to
  // 16.8 and lands in tiles 0 and 1.
  auto bin = [&](float minX, float maxX, float minZ, float maxZ, auto member, int index) {
    int x0 = clampTile(minX - border - origin_[0], tileWorld, tilesX),
        x1 = clampTile(maxX + border - origin_[0], tileWorld, tilesX);
    int z0 = clampTile(minZ - border - origin_[2], tileWorld, tilesZ),
        z1 = clampTile(maxZ + border - origin_[2], tileWorld, tilesZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) (grid[z * tilesX + x].*member).push_back(index);
  };
  for (size_t t = 0; t * 3 + 2 < geometry_.indices.size(); ++t) {
    const Vec3 &a = geometry_.vertices[geometry_.indices[t * 3]], &b = geometry_.vertices[geometry_.indices[t * 3 + 1]],
               &c = geometry_.vertices[geometry_.indices[t * 3 + 2]];
    bin(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}), std::max({a.z, b.z, c.z}),
        &NavTileJob::triangles, static_cast<int>(t));
  }
  for (size_t p = 0; p < prisms_.size(); ++p)
    bin(prisms_[p].minX, prisms_[p].maxX, prisms_[p].minZ, prisms_[p].maxZ, &NavTileJob::prisms, static_cast<int>(p));
  // A tile with only prisms goes too, as it has no ground to carve. Positions in the list mean
  // nothing after this, which is why each job carries its own x and z.
  std::erase_if(grid, [](const NavTileJob& job) { return job.triangles.empty(); });
  return grid;
}

// The box includes the border on both sides, to match the cell width set in the constructor. With
// origin 0, 16-unit tiles and a border of 1, tile 1 runs from 15 to 33.
rcConfig NavTileBuilder::tileConfig(const NavTileJob& job) const {
  rcConfig c = config_;
  const float tileWorld = c.tileSize * c.cs, border = c.borderSize * c.cs;
  c.bmin[0] = origin_[0] + job.x * tileWorld - border;
  c.bmin[1] = origin_[1];
  c.bmin[2] = origin_[2] + job.z * tileWorld - border;
  c.bmax[0] = origin_[0] + (job.x + 1) * tileWorld + border;
  c.bmax[1] = maxY_;
  c.bmax[2] = origin_[2] + (job.z + 1) * tileWorld + border;
  return c;
}

void NavTileBuilder::markWalkable(const NavTileJob& job, std::vector<int>& triangles,
                                  std::vector<unsigned char>& areas) const {
  // Either winding counts: scene boxes and imported meshes do not agree on one.
  const float minUp = std::cos(settings_.maxSlope * 3.14159265f / 180.0f);
  for (int t : job.triangles) {
    const int* tri = &geometry_.indices[static_cast<size_t>(t) * 3];
    Vec3 a = geometry_.vertices[tri[0]], b = geometry_.vertices[tri[1]], c = geometry_.vertices[tri[2]];
    Vec3 normal = (b - a).cross(c - a).normalized();
    triangles.insert(triangles.end(), tri, tri + 3);
    // For a slope limit of 60 degrees minUp is 0.5. Steeper triangles are kept without a walkable
    // area, since they are still solid and take up headroom.
    areas.push_back(std::fabs(normal.y) >= minUp ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
}

namespace {

struct TileStages {
  rcContext ctx{false};
  Owned<rcCompactHeightfield> compact;
  Owned<rcPolyMesh> polys;
  Owned<rcPolyMeshDetail> detail;
};

// Each stage feeds on the one before, so the order is fixed. The comma operator stores the failing
// stage's name and then returns false.
bool buildPolygons(TileStages& s, const rcConfig& c, std::string& error) {
  if (!rcErodeWalkableArea(&s.ctx, c.walkableRadius, *s.compact)) return error = "erode", false;
  if (!rcBuildDistanceField(&s.ctx, *s.compact) ||
      !rcBuildRegions(&s.ctx, *s.compact, c.borderSize, c.minRegionArea, c.mergeRegionArea))
    return error = "regions", false;
  Owned<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&s.ctx, *s.compact, c.maxSimplificationError, c.maxEdgeLen, *contours))
    return error = "contours", false;
  s.polys.reset(rcAllocPolyMesh());
  if (!s.polys || !rcBuildPolyMesh(&s.ctx, *contours, c.maxVertsPerPoly, *s.polys)) return error = "polygons", false;
  s.detail.reset(rcAllocPolyMeshDetail());
  if (!s.detail ||
      !rcBuildPolyMeshDetail(&s.ctx, *s.polys, *s.compact, c.detailSampleDist, c.detailSampleMaxError, *s.detail))
    return error = "detail", false;
  return true;
}

}  // namespace

NavTileData NavTileBuilder::build(const NavTileJob& job) const {
  NavTileData out;
  const rcConfig c = tileConfig(job);
  TileStages s;
  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&s.ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
    return out.error = "heightfield", out;
  std::vector<int> triangles;
  std::vector<unsigned char> areas;
  markWalkable(job, triangles, areas);
  if (!rcRasterizeTriangles(&s.ctx, asFloatArray(geometry_.vertices), static_cast<int>(geometry_.vertices.size()),
                            triangles.data(), areas.data(), static_cast<int>(areas.size()), *solid, c.walkableClimb))
    return out.error = "rasterize", out;
  // No ledge filter: eroding already keeps the agent radius off every drop, and
  // the filter would shave one more cell off each border.
  rcFilterLowHangingWalkableObstacles(&s.ctx, c.walkableClimb, *solid);
  // Comes after the step above, which can make low obstacles walkable again; this takes back spans
  // without room for the agent's height.
  rcFilterWalkableLowHeightSpans(&s.ctx, c.walkableHeight, *solid);
  s.compact.reset(rcAllocCompactHeightfield());
  if (!s.compact || !rcBuildCompactHeightfield(&s.ctx, c.walkableHeight, c.walkableClimb, *solid, *s.compact))
    return out.error = "compact", out;
  solid.reset();
  // Carved before eroding, so agents keep their radius clear of obstacles too.
  for (int p : job.prisms) {
    const NavPrism& prism = prisms_[p];
    rcMarkConvexPolyArea(&s.ctx, prism.outline.data(), static_cast<int>(prism.outline.size() / 3), prism.minY,
                         prism.maxY, RC_NULL_AREA, *s.compact);
  }
  if (!buildPolygons(s, c, out.error)) return out;
  return pack(job, *s.polys, *s.detail);
}

// Recast's arrays are only borrowed through p; dtCreateNavMeshData copies them into a new block,
// so both meshes can be freed afterwards.
NavTileData NavTileBuilder::pack(const NavTileJob& job, rcPolyMesh& polys, const rcPolyMeshDetail& detail) const {
  NavTileData out;
  if (polys.npolys == 0) return out;
  // The default query filter refuses polygons without flags.
  std::fill(polys.flags, polys.flags + polys.npolys, static_cast<unsigned short>(1));
  dtNavMeshCreateParams p{};
  p.verts = polys.verts;
  p.vertCount = polys.nverts;
  p.polys = polys.polys;
  p.polyAreas = polys.areas;
  p.polyFlags = polys.flags;
  p.polyCount = polys.npolys;
  p.nvp = polys.nvp;
  p.detailMeshes = detail.meshes;
  p.detailVerts = detail.verts;
  p.detailVertsCount = detail.nverts;
  p.detailTris = detail.tris;
  p.detailTriCount = detail.ntris;
  // These three are in world units, unlike the cell counts in the config.
  p.walkableHeight = settings_.agentHeight;
  p.walkableRadius = settings_.agentRadius;
  p.walkableClimb = settings_.agentClimb;
  p.tileX = job.x;
  p.tileY = job.z;
  // Recast has already taken the border off these bounds, so they are the tile's own and
  // neighbouring tiles touch without overlapping.
  std::copy(polys.bmin, polys.bmin + 3, p.bmin);
  std::copy(polys.bmax, polys.bmax + 3, p.bmax);
  p.cs = config_.cs;
  p.ch = config_.ch;
  p.buildBvTree = true;
  out.polygons = polys.npolys;
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) out.error = "pack";
  return out;
}

}  // namespace dl
