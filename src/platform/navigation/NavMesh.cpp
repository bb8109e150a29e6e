/*
 * Turns triangle geometry and box obstacles into a Detour navigation mesh, or restores one from
 * saved bytes, and answers nearest-point, edge and path questions on it. Building checks the
 * input, fits a tile grid, builds the tiles in parallel and adds them one after another; loading
 * checks each stored tile and adds it the same way. Both end in finish(), which sets up the query
 * once the tiles are in and refuses a mesh without polygons. Path and edge searches share one
 * Detour query and its node pool, so two threads must not run them on one mesh at once.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/Log.h"
#include "platform/navigation/NavMeshImpl.h"
#include "platform/navigation/NavTileBuilder.h"
#include "platform/navigation/NavTileCheck.h"

namespace dl {

namespace {

// Detour's 32-bit polygon references hold tile, polygon and a salt of at least
// ten bits; keeping tiles to 2^10 leaves every tile 2^12 polygons.
constexpr int kMaxTileBits = 10;
constexpr int kRefBits = 22;
// A search that runs out of nodes before it reaches the end comes back partial, which findPath()
// reports as no path.
constexpr int kQueryNodes = 2048;
// Far beyond any map of the game, and well inside what the tile grid can count.
constexpr float kMaxCoordinate = 1.0e5f;
// Edge queries start from a point at most this far from the mesh.
constexpr Vec3 kEdgeSnap{2.0f, 4.0f, 2.0f};
constexpr float kEdgeSearchRadius = 1.0e5f;
// A path's ends snap to the mesh from this far, and it runs over at most this
// many polygons and corners.
constexpr Vec3 kPathSnap{2.0f, 4.0f, 2.0f};
// A longer route is cut short, so its last polygon is not the target's and findPath() fails.
constexpr int kMaxPathPolygons = 1024;
constexpr int kMaxPathCorners = 256;
constexpr std::uint32_t kFileMagic = 0x4d4e4c44;  // "DLNM"
// load() refuses any other number and hash() mixes it in, so a change to the saved layout needs a
// new one.
constexpr std::uint32_t kFileVersion = 1;

// save() and hash() read these structs as raw bytes and load() copies bytes back into them.
static_assert(std::is_trivially_copyable_v<NavBuildSettings> && std::is_trivially_copyable_v<dtNavMeshParams>);
// Path corners are written straight into a row of points.
static_assert(sizeof(Vec3) == 3 * sizeof(float));

// The smallest number of bits that can number `count` things: 1 gives 0, 5 gives 3, 1024 gives 10.
int bitsFor(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// Returns an empty string when the settings will do. The comparisons are negated so that NaN fails
// them too.
std::string invalidSetting(const NavBuildSettings& s) {
  if (!(s.agentRadius >= 0)) return "agentRadius must not be negative";
  if (!(s.agentHeight > 0)) return "agentHeight must be positive";
  if (!(s.agentClimb >= 0)) return "agentClimb must not be negative";
  if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return "cell sizes must be positive";
  if (s.tileCells < 16) return "tileCells must be at least 16";
  return {};
}

// Passing means there is at least one vertex, since three indices had to point at one; build()
// relies on that when it takes the address of the first.
std::string invalidGeometry(const NavGeometry& g) {
  if (g.indices.size() < 3 || g.indices.size() % 3 != 0) return "no whole triangles";
  for (int i : g.indices)
    if (i < 0 || static_cast<size_t>(i) >= g.vertices.size()) return "triangle index out of range";
  for (Vec3 v : g.vertices)
    if (!(std::abs(v.x) <= kMaxCoordinate && std::abs(v.y) <= kMaxCoordinate && std::abs(v.z) <= kMaxCoordinate))
      return "vertex not finite or beyond 100000 units";
  return {};
}

std::vector<NavTileData> buildTiles(const NavTileBuilder& builder, const std::vector<NavTileJob>& jobs) {
  std::vector<NavTileData> results(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The counter hands out each job once, so a thread with a quick tile goes on to the next. Each
    // result goes into its own slot, which keeps job order without a lock.
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) results[i] = builder.build(jobs[i]);
  };
  // The core count may be reported as 0, which becomes 1. The calling thread works as well, so
  // eight threads mean seven helpers.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, jobs.size());
  std::vector<std::jthread> helpers;
  for (size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
  return results;
}

/// The tile grid over the geometry, widened until its tile count fits the references.
struct TileGrid {
  int tilesX = 1, tilesZ = 1;
  dtNavMeshParams params{};
};

// Doubles settings.tileCells until the grid fits, and the caller sees the change. A map of 1000 by
// 1000 units with 0.25 cells and 64 cells to a tile needs 63 x 63 tiles, or 12 bits; at 128 cells
// it needs 32 x 32, which is 10 bits and fits.
TileGrid tileGrid(NavBuildSettings& settings, const float bmin[3], const float bmax[3]) {
  TileGrid grid;
  for (;;) {
    const float tileWorld = settings.tileCells * settings.cellSize;
    // Geometry with no extent along an axis still gets one tile.
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    const int tileBits = bitsFor(grid.tilesX * grid.tilesZ);
    if (tileBits <= kMaxTileBits) {
      std::copy(bmin, bmin + 3, grid.params.orig);
      grid.params.tileWidth = grid.params.tileHeight = tileWorld;
      grid.params.maxTiles = 1 << tileBits;
      // Bits the tiles don't use go to polygons: 4 tiles take 2 bits and leave each tile 2^20
      // polygons.
      grid.params.maxPolys = 1 << (kRefBits - tileBits);
      return grid;
    }
    settings.tileCells *= 2;
  }
}

}  // namespace

void NavGeometry::addBoxTop(Vec3 center, Vec3 halfExtents, Quat rotation) {
  const int base = static_cast<int>(vertices.size());
  for (Vec3 corner : {Vec3{-1, 1, -1}, Vec3{1, 1, -1}, Vec3{1, 1, 1}, Vec3{-1, 1, 1}})
    vertices.push_back(center + rotation * corner.scaled(halfExtents));
  // Both triangles wind so that the cross product of their edges points up for an unrotated box.
  indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Feeds every byte into a running xor and multiply, so the order of vertices and triangles counts.
// Pass the settings as given to build(): those of the finished mesh may have a derived cell size
// or wider tiles and then hash differently.
std::uint64_t NavGeometry::hash(const NavBuildSettings& settings) const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
  };
  mix(&kFileVersion, sizeof kFileVersion);
  mix(&settings, sizeof settings);
  mix(vertices.data(), vertices.size() * sizeof(Vec3));
  mix(indices.data(), indices.size() * sizeof(int));
  mix(obstacles.data(), obstacles.size() * sizeof(NavBox));
  return h;
}

// Returns 0 and leaves `onMesh` alone when the search fails or no polygon lies in the box around
// the point.
dtPolyRef NavMesh::Impl::nearest(Vec3 point, Vec3 halfExtents, Vec3& onMesh) const {
  dtPolyRef ref = 0;
  Vec3 found;
  if (dtStatusFailed(query->findNearestPoly(asFloats(point), asFloats(halfExtents), &filter, &ref, asFloats(found))))
    return 0;
  if (ref) onMesh = found;
  return ref;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

namespace {

// The query is only allocated here; finish() initialises it. Null when an allocation or the mesh
// setup fails.
std::unique_ptr<NavMesh::Impl> emptyMesh(const NavBuildSettings& settings, const dtNavMeshParams& params) {
  auto impl = std::make_unique<NavMesh::Impl>();
  impl->settings = settings;
  impl->mesh.reset(dtAllocNavMesh());
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->mesh || !impl->query || dtStatusFailed(impl->mesh->init(&params))) return nullptr;
  return impl;
}

/// The mesh frees tile data it accepted; refused data is freed here.
bool addTile(dtNavMesh& mesh, unsigned char* data, int size) {
  if (dtStatusSucceed(mesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) return true;
  dtFree(data);
  return false;
}

/// Adds every built tile; after the first problem the remaining data is only freed.
std::string assemble(dtNavMesh& mesh, std::vector<NavTileData>& tiles, int maxPolys) {
  std::string problem;
  for (NavTileData& tile : tiles) {
    if (problem.empty() && !tile.error.empty()) problem = "tile stage failed: " + tile.error;
    // Polygon numbers past this would not fit their share of the reference bits.
    if (problem.empty() && tile.polygons > maxPolys) problem = "too many polygons in one tile";
    // No data and no error means the tile has nothing to add.
    if (!tile.data) continue;
    if (!problem.empty())
      dtFree(tile.data);
    else if (!addTile(mesh, tile.data, tile.size))
      problem = "adding a tile failed";
  }
  return problem;
}

// Unused tile slots have no header and are skipped. save() counts and writes through this same
// filter, so its count matches the tiles that follow.
template <typename Visit>
void forEachTile(const dtNavMesh& mesh, Visit visit) {
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) visit(*tile);
  }
}

// Logs the reason and returns null, so build() and load() can leave with a single return.
std::unique_ptr<NavMesh> refuse(const std::string& what, const std::string& problem) {
  Log::write("navigation: " + what + ": " + problem);
  return nullptr;
}

}  // namespace

std::unique_ptr<NavMesh> NavMesh::finish(std::unique_ptr<Impl> impl, const char* what) {
  if (dtStatusFailed(impl->query->init(impl->mesh.get(), kQueryNodes))) return refuse(what, "query setup failed");
  // Wrapped before the check because polygonCount() is a method of the mesh; a refused mesh is
  // destroyed on return.
  std::unique_ptr<NavMesh> mesh(new NavMesh(std::move(impl)));
  if (mesh->polygonCount() == 0) return refuse(what, "nothing walkable");
  return mesh;
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& requested) {
  constexpr const char* what = "cannot build mesh";
  // A copy, because the cell size and the tile size may change below; the mesh keeps the changed
  // values.
  NavBuildSettings settings = requested;
  // Half the agent's radius, so 0.5 gives 0.25, but at least 0.05 for very thin agents. This has
  // to come before the check, which refuses a cell size of zero.
  if (settings.cellSize <= 0) settings.cellSize = std::max(settings.agentRadius * 0.5f, 0.05f);
  std::string problem = invalidSetting(settings);
  if (problem.empty()) problem = invalidGeometry(geometry);
  if (!problem.empty()) return refuse(what, problem);
  float bmin[3], bmax[3];
  rcCalcBounds(&geometry.vertices[0].x, static_cast<int>(geometry.vertices.size()), bmin, bmax);
  // Has to run before the settings are copied into the mesh and handed to the builder, as it may
  // widen the tiles.
  const TileGrid grid = tileGrid(settings, bmin, bmax);
  auto impl = emptyMesh(settings, grid.params);
  if (!impl) return refuse(what, "mesh setup failed");
  std::vector<NavPrism> prisms;
  for (const NavBox& box : geometry.obstacles) prisms.push_back(NavPrism::fromBox(box, settings.agentHeight));
  const NavTileBuilder builder(geometry, prisms, settings, bmin, bmax[1] + settings.agentHeight);
  std::vector<NavTileData> tiles = buildTiles(builder, builder.jobs(grid.tilesX, grid.tilesZ));
  // From here the tile data belongs to the mesh or has been freed, whatever the outcome.
  problem = assemble(*impl->mesh, tiles, grid.params.maxPolys);
  if (!problem.empty()) return refuse(what, problem);
  return finish(std::move(impl), what);
}

namespace {

// Copies memory as it lies, in the machine's own byte order and struct layout, so a reader must
// share both.
struct ByteWriter {
  std::vector<std::uint8_t> bytes;
  void raw(const void* data, size_t size) {
    auto p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  template <typename T>
  void value(const T& v) {
    raw(&v, sizeof v);
  }
};

// Looks at the caller's bytes without owning them. A failed read moves nothing and leaves the
// target as it was.
struct ByteReader {
  std::span<const std::uint8_t> bytes;
  size_t at = 0;
  bool raw(void* data, size_t size) {
    // `at` stays within the size, so the subtraction cannot wrap, while `at + size` could
    // overflow.
    if (size > bytes.size() - at) return false;
    std::memcpy(data, bytes.data() + at, size);
    at += size;
    return true;
  }
  template <typename T>
  bool value(T& v) {
    return raw(&v, sizeof v);
  }
};

}  // namespace

// Writes magic, version, settings, mesh parameters and tile count, then the size and bytes of each
// tile. load() reads in this same order.
std::vector<std::uint8_t> NavMesh::save() const {
  ByteWriter out;
  out.value(kFileMagic);
  out.value(kFileVersion);
  out.value(impl_->settings);
  out.value(*impl_->mesh->getParams());
  std::uint32_t count = 0;
  forEachTile(*impl_->mesh, [&](const dtMeshTile&) { ++count; });
  out.value(count);
  forEachTile(*impl_->mesh, [&](const dtMeshTile& tile) {
    out.value(static_cast<std::uint32_t>(tile.dataSize));
    out.raw(tile.data, tile.dataSize);
  });
  return out.bytes;
}

// One damaged tile refuses the whole mesh; tiles added before it go with `impl`.
std::unique_ptr<NavMesh> NavMesh::load(std::span<const std::uint8_t> bytes) {
  constexpr const char* what = "cannot read mesh";
  ByteReader in{bytes};
  std::uint32_t magic = 0, version = 0, count = 0;
  NavBuildSettings settings;
  dtNavMeshParams params;
  // Magic and version come first because the layout of what follows depends on them.
  if (!in.value(magic) || magic != kFileMagic || !in.value(version) || version != kFileVersion)
    return refuse(what, "not a mesh of this version");
  if (!in.value(settings) || !in.value(params) || !in.value(count)) return refuse(what, "truncated header");
  // Checked before emptyMesh(), where Detour sizes its tile tables by these parameters.
  if (std::string problem = invalidMeshParams(params); !problem.empty()) return refuse(what, problem);
  if (std::string problem = invalidSetting(settings); !problem.empty()) return refuse(what, problem);
  auto impl = emptyMesh(settings, params);
  if (!impl) return refuse(what, "mesh setup failed");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    // Bounds the size by the bytes left before allocating, so the read below cannot fall short.
    if (!in.value(size) || size > bytes.size() - in.at) return refuse(what, "truncated tile");
    // Allocated with dtAlloc because the mesh later frees the tile with dtFree.
    auto data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    in.raw(data, size);
    // The buffer still belongs to this function here, so a refusal has to free it; after addTile()
    // it must not be touched.
    if (std::string problem = invalidTile(data, size, params); !problem.empty()) {
      dtFree(data);
      return refuse(what, "damaged tile: " + problem);
    }
    if (!addTile(*impl->mesh, data, static_cast<int>(size))) return refuse(what, "damaged tile");
  }
  return finish(std::move(impl), what);
}

bool NavMesh::samplePosition(Vec3 point, float maxDistance, Vec3& hit) const {
  Vec3 onMesh;
  if (!(maxDistance >= 0) || !impl_->nearest(point, {maxDistance, maxDistance, maxDistance}, onMesh)) return false;
  // The search covers a box whose corners lie farther away than maxDistance. With 3, a point off
  // by 2.5 along both x and z is in the box but 3.54 away, and is refused.
  if (Vec3::distance(point, onMesh) > maxDistance) return false;
  hit = onMesh;
  return true;
}

// The distance runs from the point snapped onto the mesh, not from `point` itself. Both outputs
// stay untouched on failure.
bool NavMesh::findClosestEdge(Vec3 point, float& distance, Vec3& edgePoint) const {
  Vec3 onMesh;
  dtPolyRef start = impl_->nearest(point, kEdgeSnap, onMesh);
  if (!start) return false;
  float found = 0;
  Vec3 wall, normal;
  if (dtStatusFailed(impl_->query->findDistanceToWall(start, asFloats(onMesh), kEdgeSearchRadius, &impl_->filter,
                                                      &found, asFloats(wall), asFloats(normal))))
    return false;
  // Without a wall in reach Detour reports the search radius itself.
  if (found >= kEdgeSearchRadius) return false;
  distance = found;
  edgePoint = wall;
  return true;
}

// `corners` is left empty on failure. On success it starts at the snapped position of `from`,
// which may differ from `from`.
bool NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  corners.clear();
  Vec3 start, end;
  const dtPolyRef startRef = impl_->nearest(from, kPathSnap, start);
  const dtPolyRef endRef = impl_->nearest(to, kPathSnap, end);
  if (!startRef || !endRef) return false;
  std::vector<dtPolyRef> polygons(kMaxPathPolygons);
  int polygonCount = 0;
  const dtStatus status = impl_->query->findPath(startRef, endRef, asFloats(start), asFloats(end), &impl_->filter,
                                                 polygons.data(), &polygonCount, kMaxPathPolygons);
  // A partial path ends somewhere else than asked: the two are not joined.
  if (dtStatusFailed(status) || (status & DT_PARTIAL_RESULT) || polygonCount == 0 ||
      polygons[polygonCount - 1] != endRef)
    return false;
  // Pulls the row of polygons taut into the corners where the path turns.
  std::vector<Vec3> points(kMaxPathCorners);
  int cornerCount = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(asFloats(start), asFloats(end), polygons.data(), polygonCount,
                                                    asFloats(points[0]), nullptr, nullptr, &cornerCount,
                                                    kMaxPathCorners)))
    return false;
  corners.assign(points.begin(), points.begin() + cornerCount);
  return cornerCount > 0;
}

// The settings really used: the cell size may be derived and tileCells doubled from what was
// asked.
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

// Counts the tiles that hold data, not the slots of the grid.
int NavMesh::tileCount() const {
  int count = 0;
  forEachTile(*impl_->mesh, [&](const dtMeshTile&) { ++count; });
  return count;
}

// finish() takes zero here to mean nothing is walkable.
int NavMesh::polygonCount() const {
  int count = 0;
  forEachTile(*impl_->mesh, [&](const dtMeshTile& tile) { count += tile.header->polyCount; });
  return count;
}

}  // namespace dl
