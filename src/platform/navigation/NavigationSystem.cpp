#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavWalkable.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

constexpr int kCrowdCapacity = 1024;
constexpr const char* kCacheExtension = ".navmesh";

std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

NavGeometry loadedGeometry() {
  NavGeometry geometry;
  for (Scene* scene : Engine::current().loadedScenes())
    scene->forEachObject([&](Object& o) {
      if (!o.activeInHierarchy()) return;
      for (NavWalkable* w : o.getComponents<NavWalkable>())
        if (w->enabled()) w->addTo(geometry);
    });
  return geometry;
}

std::unique_ptr<NavMesh> readCache(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return NavMesh::load(bytes);
}

/// Replaces the scene's older cache files; written aside and renamed, so a
/// crash never leaves half a file under the real name.
void writeCache(const fs::path& file, const std::string& sceneName, const NavMesh& mesh) {
  std::error_code ec;
  makePrivateFolders(file.parent_path(), ec);
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(sceneName + "-", 0) == 0 && entry.path().extension() == kCacheExtension) fs::remove(entry, ec);
  }
  const fs::path aside = fs::path(file).concat(".part");
  const std::vector<std::uint8_t> bytes = mesh.save();
  std::ofstream(aside, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  fs::rename(aside, file, ec);
  if (ec || fs::file_size(file, ec) != bytes.size()) Log::write("navigation: cannot write mesh cache " + file.string());
}

}  // namespace

// The system comes into being on first use, which may be long after its scene
// loaded (the first agent placed at run time), so it catches up at once.
NavigationSystem::NavigationSystem() : cacheDir(runCacheDir("navmesh")) {
  if (const Scene* active = Engine::current().activeScene(); active && active->loaded()) rebuild();
}
NavigationSystem::~NavigationSystem() = default;

std::unique_ptr<NavMesh> NavigationSystem::meshFor(const NavGeometry& geometry, const std::string& sceneName) const {
  const fs::path file =
      cacheDir.empty() ? fs::path{} : cacheDir / (sceneName + "-" + hex(geometry.hash(settings)) + kCacheExtension);
  if (!file.empty())
    if (auto cached = readCache(file)) return cached;
  auto mesh = NavMesh::build(geometry, settings);
  if (mesh && !file.empty()) writeCache(file, sceneName, *mesh);
  return mesh;
}

void NavigationSystem::rebuild() {
  drop();
  const NavGeometry geometry = loadedGeometry();
  if (geometry.indices.empty()) return;
  const Scene* active = Engine::current().activeScene();
  const std::string sceneName = active && !active->file().empty() ? active->file().stem().string() : "scene";
  mesh_ = meshFor(geometry, sceneName);
  if (!mesh_) return;
  crowd_ = std::make_unique<NavCrowd>(*mesh_, kCrowdCapacity);
  for (const Ref<NavMeshAgent>& agent : agents_)
    if (agent && agent->isActiveAndEnabled()) bind(*agent);
}

void NavigationSystem::drop() {
  for (const Ref<NavMeshAgent>& agent : agents_)
    if (agent) agent->crowd_ = nullptr, agent->id_ = -1;
  crowd_.reset();
  mesh_.reset();
}

void NavigationSystem::bind(NavMeshAgent& agent) {
  agent.id_ = crowd_->addAgent(agent.meshPosition(), agent.params());
  agent.crowd_ = agent.id_ >= 0 ? crowd_.get() : nullptr;
  agent.placed_ = agent.object().position();
}

void NavigationSystem::attach(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.emplace_back(&agent);
  if (!crowd_) return;
  if (!agent.crowd_) return bind(agent);
  crowd_->warp(agent.id_, agent.meshPosition());
  crowd_->setEnabled(agent.id_, true);
  agent.placed_ = agent.object().position();
}

void NavigationSystem::detach(NavMeshAgent& agent) {
  if (agent.crowd_) crowd_->setEnabled(agent.id_, false);
}

void NavigationSystem::forget(NavMeshAgent& agent) {
  if (agent.crowd_) crowd_->removeAgent(agent.id_);
  agent.crowd_ = nullptr;
  agent.id_ = -1;
  std::erase_if(agents_, [&](const Ref<NavMeshAgent>& a) { return !a || a == &agent; });
}

void NavigationSystem::frame(float dt) {
  if (!crowd_ || dt <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  for (const Ref<NavMeshAgent>& agent : agents_)
    if (agent && agent->onMesh()) agent->pushToCrowd();
  crowd_->update(dt);
  for (const Ref<NavMeshAgent>& agent : agents_)
    if (agent && agent->onMesh()) agent->pullFromCrowd(dt);
  Engine::current().addFrameTime(&FrameTimes::navigation,
                                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace dl

namespace dl {
namespace {
// Every engine builds its scenes' navigation meshes as they load.
const bool registered = Engine::registerDefaultSystem([] { return std::make_unique<NavigationSystem>(); });
}  // namespace
}  // namespace dl
