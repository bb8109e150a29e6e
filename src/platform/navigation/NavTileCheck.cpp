#include "platform/navigation/NavTileCheck.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dl {

namespace {

// Far past the tiles the game builds (a few hundred polygons each), well inside memory.
constexpr int kMaxCount = 1 << 16;
constexpr int kMaxTiles = 1 << 14;
constexpr float kMaxCoordinate = 1e6f;
// The game's tiles are tens of metres across (128 cells of a quarter metre); the
// smallest a build makes are 16 cells of 5 cm.
constexpr float kMinTileSide = 0.25f;

std::size_t aligned(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }

bool countsInRange(const dtMeshHeader& h) {
  for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                    h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
    if (count < 0 || count > kMaxCount * 4) return false;
  return true;
}

// The bytes Detour's addTile reads for these counts, in its own layout.
std::size_t layoutSize(const dtMeshHeader& h) {
  auto n = [](int count) { return static_cast<std::size_t>(count); };
  return aligned(sizeof(dtMeshHeader)) + aligned(sizeof(float) * 3 * n(h.vertCount)) +
         aligned(sizeof(dtPoly) * n(h.polyCount)) + aligned(sizeof(dtLink) * n(h.maxLinkCount)) +
         aligned(sizeof(dtPolyDetail) * n(h.detailMeshCount)) + aligned(sizeof(float) * 3 * n(h.detailVertCount)) +
         aligned(4 * n(h.detailTriCount)) + aligned(sizeof(dtBVNode) * n(h.bvNodeCount)) +
         aligned(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
}

// The parts of a tile, at Detour's offsets.
struct TileParts {
  const dtMeshHeader* header;
  const float* verts;
  const dtPoly* polys;
  const dtPolyDetail* details;
  const float* detailVerts;
  const unsigned char* detailTris;
  const dtBVNode* nodes;
  const dtOffMeshConnection* offMesh;
};

TileParts parts(const unsigned char* data, const dtMeshHeader& h) {
  auto n = [](int count) { return static_cast<std::size_t>(count); };
  const unsigned char* at = data + aligned(sizeof(dtMeshHeader)) + aligned(sizeof(float) * 3 * n(h.vertCount));
  TileParts p{&h, reinterpret_cast<const float*>(data + aligned(sizeof(dtMeshHeader))),
              reinterpret_cast<const dtPoly*>(at), nullptr, nullptr, nullptr, nullptr, nullptr};
  at += aligned(sizeof(dtPoly) * n(h.polyCount)) + aligned(sizeof(dtLink) * n(h.maxLinkCount));
  p.details = reinterpret_cast<const dtPolyDetail*>(at);
  at += aligned(sizeof(dtPolyDetail) * n(h.detailMeshCount));
  p.detailVerts = reinterpret_cast<const float*>(at);
  at += aligned(sizeof(float) * 3 * n(h.detailVertCount));
  p.detailTris = at;
  at += aligned(4 * n(h.detailTriCount));
  p.nodes = reinterpret_cast<const dtBVNode*>(at);
  at += aligned(sizeof(dtBVNode) * n(h.bvNodeCount));
  p.offMesh = reinterpret_cast<const dtOffMeshConnection*>(at);
  return p;
}

std::string invalidPolys(const TileParts& p) {
  const dtMeshHeader& h = *p.header;
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = p.polys[i];
    if (poly.vertCount < 1 || poly.vertCount > DT_VERTS_PER_POLYGON) return "a polygon of no or too many corners";
    // Detour takes any type but an off-mesh link for ground, past the checks below.
    if (poly.getType() != DT_POLYTYPE_GROUND && poly.getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
      return "a polygon of an unknown type";
    if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION && poly.vertCount != 2) return "a bad off-mesh polygon";
    // Detour reads a ground polygon's heights from the detail mesh of its own index.
    if (poly.getType() == DT_POLYTYPE_GROUND && i >= h.detailMeshCount) return "a polygon without its detail mesh";
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return "a corner out of range";
      const unsigned short nei = poly.neis[j];
      if (!(nei & DT_EXT_LINK) && nei != 0 && nei - 1 >= h.polyCount) return "a neighbour out of range";
    }
  }
  return {};
}

// Detour finds the nearest point of a polygon on its detail triangles' edges and reads
// the edge it found without a check: a ground polygon needs real triangles with an
// edge on its boundary.
std::string invalidDetailTriangles(const TileParts& p, int poly) {
  const dtPolyDetail& d = p.details[poly];
  if (p.polys[poly].getType() == DT_POLYTYPE_GROUND && d.triCount == 0) return "a polygon without triangles";
  bool boundary = p.polys[poly].getType() != DT_POLYTYPE_GROUND;
  for (unsigned t = 0; t < d.triCount; ++t) {
    const unsigned char* tri = p.detailTris + (d.triBase + t) * 4;
    for (int k = 0; k < 3; ++k)
      if (tri[k] >= p.polys[poly].vertCount + d.vertCount) return "a detail triangle out of range";
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return "a detail triangle of fewer than three corners";
    boundary |= (tri[3] & 0x15) != 0;  // DT_DETAIL_EDGE_BOUNDARY on any of the three edges
  }
  return boundary ? "" : "a polygon with no boundary edge";
}

std::string invalidDetail(const TileParts& p) {
  const dtMeshHeader& h = *p.header;
  for (int i = 0; i < h.detailMeshCount && i < h.polyCount; ++i) {
    const dtPolyDetail& d = p.details[i];
    if (std::uint64_t{d.vertBase} + d.vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
        std::uint64_t{d.triBase} + d.triCount > static_cast<std::uint64_t>(h.detailTriCount))
      return "a detail mesh out of range";
    if (std::string problem = invalidDetailTriangles(p, i); !problem.empty()) return problem;
  }
  return {};
}

// Far past any map, and small enough that squared distances stay finite floats.
bool placesInRange(const float* xyz, int count) {
  for (int i = 0; i < count * 3; ++i)
    if (!(std::fabs(xyz[i]) <= kMaxCoordinate)) return false;
  return true;
}

std::string invalidLinksAndNodes(const TileParts& p) {
  const dtMeshHeader& h = *p.header;
  for (int i = 0; i < h.bvNodeCount; ++i)
    if (p.nodes[i].i >= h.polyCount || p.nodes[i].i < -h.bvNodeCount) return "a bounding-volume node out of range";
  if (h.offMeshBase < 0 || h.offMeshBase + h.offMeshConCount > h.polyCount) return "off-mesh polygons out of range";
  for (int i = 0; i < h.offMeshConCount; ++i) {
    const dtOffMeshConnection& c = p.offMesh[i];
    if (c.poly < h.offMeshBase || c.poly >= h.polyCount) return "an off-mesh link out of range";
    for (float v : c.pos)
      if (!std::isfinite(v)) return "an off-mesh link not finite";
  }
  return {};
}

bool finiteBounds(const dtMeshHeader& h) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(h.bmin[k]) || !std::isfinite(h.bmax[k])) return false;
  return std::isfinite(h.bvQuantFactor) && std::isfinite(h.walkableClimb) && std::isfinite(h.walkableHeight) &&
         std::isfinite(h.walkableRadius);
}

}  // namespace

std::string invalidMeshParams(const dtNavMeshParams& params) {
  if (params.maxTiles < 1 || params.maxTiles > kMaxTiles) return "too many tiles";
  if (params.maxPolys < 1) return "no polygons a tile";
  for (float v : {params.orig[0], params.orig[1], params.orig[2]})
    if (!(std::fabs(v) <= kMaxCoordinate)) return "a tile grid not finite or beyond 1000000 units";
  // A query walks every grid cell its box covers: tiles of a few millimetres would
  // make one search of a few metres take minutes.
  if (!(params.tileWidth >= kMinTileSide && params.tileWidth <= kMaxCoordinate) ||
      !(params.tileHeight >= kMinTileSide && params.tileHeight <= kMaxCoordinate))
    return "tiles smaller than a quarter unit or larger than the map";
  return {};
}

std::string invalidTile(const unsigned char* data, std::size_t size, const dtNavMeshParams& params) {
  if (size < sizeof(dtMeshHeader) || reinterpret_cast<std::uintptr_t>(data) % alignof(dtMeshHeader) != 0)
    return "shorter than a tile's header";
  const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a tile of this version";
  if (!countsInRange(h) || h.polyCount > params.maxPolys) return "counts out of range";
  if (layoutSize(h) > size) return "shorter than its counts say";
  if (!finiteBounds(h)) return "bounds not finite";
  const TileParts p = parts(data, h);
  if (!placesInRange(p.verts, h.vertCount) || !placesInRange(p.detailVerts, h.detailVertCount))
    return "a corner not finite or beyond 1000000 units";
  std::string problem = invalidPolys(p);
  if (problem.empty()) problem = invalidDetail(p);
  if (problem.empty()) problem = invalidLinksAndNodes(p);
  return problem;
}

}  // namespace dl
