#pragma once
// The navigation of the loaded scenes: builds their mesh when a scene loads
// (or when the system is first used), from every active NavWalkable (walkable
// tops and carved solids), and moves the NavMeshAgents over it each frame.
//
// Built meshes are cached as <cacheDir>/<scene>-<hash>.navmesh. The hash covers
// the geometry and the build settings, so editing a scene's walkable objects
// or the settings simply misses the cache and builds afresh (older files of the
// same scene are then removed). Deleting the file forces a rebuild too.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

namespace dl {

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  NavBuildSettings settings;
  /// Empty turns caching off. Starts as runCacheDir("navmesh").
  std::filesystem::path cacheDir;

  void frame(float dt) override;
  void sceneLoaded(Scene&) override { rebuild(); }
  void sceneUnloading(Scene&) override { drop(); }

  /// Builds (or fetches from the cache) the mesh of the loaded scenes as they
  /// stand now and puts every enabled agent on it, without a path.
  void rebuild();
  /// Null while no loaded scene has walkable ground.
  const NavMesh* mesh() const { return mesh_.get(); }

  // Called by NavMeshAgent.
  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  void forget(NavMeshAgent& agent);

 private:
  void drop();
  void bind(NavMeshAgent& agent);
  std::unique_ptr<NavMesh> meshFor(const NavGeometry& geometry, const std::string& sceneName) const;

  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;  // declared after the mesh it walks on
  std::vector<Ref<NavMeshAgent>> agents_;
};

}  // namespace dl
