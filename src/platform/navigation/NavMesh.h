#pragma once
// The walkable surface that animals and other agents path over. Built once from
// the scene's walkable triangles (with solid boxes carved out), queried by game
// code for nearby reachable points and for how close the nearest edge is, and
// saved to bytes so a scene's mesh can be cached instead of rebuilt.
//
// Queries share one search buffer: call them from the main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Math.h"

namespace dl {

/// The agent the mesh is shaped for, and how finely the ground is sampled.
struct NavBuildSettings {
  float agentRadius = 0.5f;  ///< The mesh keeps this far from every edge and obstacle.
  float agentHeight = 2.0f;  ///< Clearance needed under overhangs.
  float agentClimb = 0.4f;   ///< Highest step an agent walks up.
  float maxSlope = 45.0f;    ///< Steepest walkable ground, in degrees.
  /// Horizontal sample size; 0 picks half the agent radius, so edges sit exactly
  /// one radius in from the ground's border.
  float cellSize = 0.0f;
  float cellHeight = 0.2f;
  /// Cells along a tile's side. Tiles build in parallel; large maps double it
  /// until the tile count fits the mesh's addressing.
  int tileCells = 128;
};

/// A solid box that nothing walks through. It carves the ground under it and
/// anything an agent could not stand up under.
struct NavBox {
  Vec3 center;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
  Quat rotation;
};

/// Triangle soup of walkable surfaces plus solid boxes, in world space.
struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  ///< Three per triangle, wound either way.
  std::vector<NavBox> obstacles;

  /// Appends the top face of a box (the part agents stand on).
  void addBoxTop(Vec3 center, Vec3 halfExtents, Quat rotation = {});
  /// Changes whenever geometry or settings change; names a cached mesh.
  std::uint64_t hash(const NavBuildSettings& settings) const;
};

class NavMesh {
 public:
  struct Impl;

  /// Builds the mesh; null (and a log line naming the failing stage) when
  /// the geometry yields nothing walkable or a build stage fails.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings = {});
  /// Reads bytes written by save(); null (and a log line) when they are damaged.
  static std::unique_ptr<NavMesh> load(std::span<const std::uint8_t> bytes);

  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  std::vector<std::uint8_t> save() const;

  /// Nearest point of the mesh within `maxDistance` of `point`, over all areas.
  bool samplePosition(Vec3 point, float maxDistance, Vec3& hit) const;
  /// Distance along the ground from `point` (which must lie on or just above
  /// the mesh) to the nearest mesh border, and the border point.
  bool findClosestEdge(Vec3 point, float& distance, Vec3& edgePoint) const;
  /// The corners of the shortest walk over the mesh from `from` to `to` (both
  /// within a couple of metres of it), the first on `from`'s mesh point and the
  /// last on `to`'s. False, and no corners, when no walk joins the two.
  bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

  const NavBuildSettings& settings() const;
  int tileCount() const;
  int polygonCount() const;

  Impl& impl() const { return *impl_; }

 private:
  explicit NavMesh(std::unique_ptr<Impl> impl);
  static std::unique_ptr<NavMesh> finish(std::unique_ptr<Impl> impl, const char* what);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dl
