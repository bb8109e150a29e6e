#pragma once
// The navigation of the loaded scenes: builds their meshes when a scene loads
// (or when the system is first used) and moves the NavMeshAgents over them each
// frame. The NavWalkables under a NavMeshRoot (walkable tops, carved solids, a
// terrain) make that object's own mesh, in its frame, so it moves with the
// object; all other walkables make the scene's mesh. An agent walks on the mesh
// that lies nearest to it when it is put on one, the carried ones first.
//
// Built meshes are cached as <cacheDir>/<scene>-<hash>.navmesh (the scene's) and
// <cacheDir>/<scene>-<root>-<hash>.navmesh (a root's). The hash covers the
// geometry, in the mesh's own frame, and the build settings, so editing the
// walkable objects or the settings simply misses the cache and builds afresh
// (older files of the same name are then removed), and objects of one shape
// share one mesh. Deleting a file forces a rebuild too. A file holds a mark, the
// SHA-256 of the mesh's bytes and the bytes: one damaged on the disk, cut short or
// made elsewhere is dropped and the mesh built again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/navigation/NavLayer.h"

namespace dl {

class NavMeshAgent;
struct NavGeometry;

class NavigationSystem : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  NavBuildSettings settings;
  /// Empty turns caching off. Starts as runCacheDir("navmesh").
  std::filesystem::path cacheDir;

  void frame(float dt) override;
  void sceneLoaded(Scene&) override { rebuild(); }
  void originShifted(Vec3 by) override;
  void sceneUnloading(Scene&) override { drop(); }

  /// Builds (or fetches from the cache) the meshes of the loaded scenes as they
  /// stand now and puts every enabled agent on one, without a path.
  void rebuild();
  /// The scene's own mesh; null while the loaded scenes have no walkable ground
  /// outside every NavMeshRoot.
  const NavMesh* mesh() const;
  /// Every mesh in use, the carried ones first.
  const std::vector<std::unique_ptr<NavLayer>>& layers() const { return layers_; }
  /// The mesh lying nearest to a world point (within a few metres), or null.
  const NavLayer* layerAt(Vec3 world) const;

  /// A cache file's content for `mesh`.
  static std::string cacheText(const NavMesh& mesh);
  /// The mesh in a cache file's content; null (and a log line) when it is damaged.
  static std::unique_ptr<NavMesh> fromCacheText(std::string_view text);

  // Called by NavMeshAgent.
  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  void forget(NavMeshAgent& agent);
  /// Puts the agent on the mesh where its object now stands (it was moved by hand).
  void rebind(NavMeshAgent& agent);

 private:
  void drop();
  void bind(NavMeshAgent& agent);
  void unbind(NavMeshAgent& agent);
  NavLayer* nearest(Vec3 world) const;
  struct Shapes;
  void addLayer(Object* root, const NavGeometry& geometry, const NavBuildSettings& meshSettings,
                const std::string& cacheName, Shapes& shapes);
  std::unique_ptr<NavMesh> meshFor(const NavGeometry& geometry, const NavBuildSettings& meshSettings,
                                   std::uint64_t hash, const std::string& cacheName) const;

  std::vector<std::unique_ptr<NavLayer>> layers_;
  std::vector<Ref<NavMeshAgent>> agents_;
};

}  // namespace dl
