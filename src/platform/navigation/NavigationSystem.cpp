#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/BoundedInput.h"
#include "platform/DataDir.h"
#include "platform/Digest.h"
#include "platform/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshRoot.h"
#include "platform/navigation/NavWalkable.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheExtension = ".navmesh";
constexpr size_t kHashDigits = 16;

std::string hex(std::uint64_t value) {
  // Sixteen digits and the closing zero; padding keeps the length fixed, so 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

/// Whether `o` is active as far up as `top` (the whole way up when null): a hidden
/// road section still gets its mesh, ready for when it is shown.
bool activeUpTo(const Object& o, const Object* top) {
  if (!top) return o.activeInHierarchy();
  for (const Object* at = &o; at && at != top; at = at->parent())
    if (!at->activeSelf()) return false;
  return true;
}

/// The enabled walkables of the loaded scenes that belong to `root` (null: to no root).
NavGeometry geometryOf(const NavMeshRoot* root) {
  NavGeometry geometry;
  const Object* frame = root ? &root->object() : nullptr;
  for (Scene* scene : Engine::current().loadedScenes())
    scene->forEachObject([&](Object& o) {
      if (!activeUpTo(o, frame)) return;
      for (NavWalkable* w : o.getComponents<NavWalkable>())
        if (w->enabled() && NavMeshRoot::of(o) == root) w->addTo(geometry, frame);
    });
  return geometry;
}

constexpr std::string_view kCacheMark = "dustline navmesh sha256\n";
constexpr std::size_t kMaxCacheBytes = std::size_t{256} << 20;

std::vector<NavMeshRoot*> loadedRoots() {
  std::vector<NavMeshRoot*> roots;
  for (Scene* scene : Engine::current().loadedScenes())
    scene->forEachObject([&](Object& o) {
      if (auto* root = o.getComponent<NavMeshRoot>(); root && root->enabled()) roots.push_back(root);
    });
  return roots;
}

/// A file of ours for the same mesh name, whatever its hash: "<name>-<16 hex>.navmesh".
bool sameName(const fs::path& file, const std::string& cacheName) {
  const std::string stem = file.stem().string();
  return file.extension() == kCacheExtension && stem.size() == cacheName.size() + 1 + kHashDigits &&
         stem.compare(0, cacheName.size() + 1, cacheName + "-") == 0;
}

std::unique_ptr<NavMesh> readCache(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return nullptr;
  std::string error;
  const std::optional<std::string> text = readBoundedFile(file, kMaxCacheBytes, error);
  std::unique_ptr<NavMesh> mesh = text ? NavigationSystem::fromCacheText(*text) : nullptr;
  if (!mesh) {
    Log::write("navigation: mesh cache " + file.string() + " is damaged; building the mesh again");
    fs::remove(file, ec);
  }
  return mesh;
}

/// Replaces the older cache files of the same name; written aside and renamed, so
/// a crash never leaves half a file under the real name.
void writeCache(const fs::path& file, const std::string& cacheName, const NavMesh& mesh) {
  std::error_code ec;
  makePrivateFolders(file.parent_path(), ec);
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec))
    if (sameName(entry.path(), cacheName)) fs::remove(entry, ec);
  const fs::path aside = fs::path(file).concat(".part");
  const std::string text = NavigationSystem::cacheText(mesh);
  std::ofstream(aside, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  fs::rename(aside, file, ec);
  if (ec || fs::file_size(file, ec) != text.size()) Log::write("navigation: cannot write mesh cache " + file.string());
}

}  // namespace

std::string NavigationSystem::cacheText(const NavMesh& mesh) {
  const std::vector<std::uint8_t> bytes = mesh.save();
  const Sha256 digest = sha256(bytes);
  std::string text(kCacheMark);
  text.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text;
}

std::unique_ptr<NavMesh> NavigationSystem::fromCacheText(std::string_view text) {
  const std::size_t head = kCacheMark.size() + sizeof(Sha256);
  if (text.size() < head || !text.starts_with(kCacheMark)) {
    Log::write("navigation: cannot read mesh: not a mesh cache");
    return nullptr;
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()) + head,
                                            text.size() - head);
  if (std::memcmp(sha256(bytes).data(), text.data() + kCacheMark.size(), sizeof(Sha256)) != 0) {
    Log::write("navigation: cannot read mesh: its checksum does not match");
    return nullptr;
  }
  return NavMesh::load(bytes);
}

/// The meshes built in one rebuild, by hash: roots of one shape share one.
struct NavigationSystem::Shapes {
  std::map<std::uint64_t, std::shared_ptr<const NavMesh>> byHash;
};

// The system comes into being on first use, which may be long after its scene
// loaded (the first agent placed at run time), so it catches up at once.
NavigationSystem::NavigationSystem() : cacheDir(runCacheDir("navmesh")) {
  if (const Scene* active = Engine::current().activeScene(); active && active->loaded()) rebuild();
}
NavigationSystem::~NavigationSystem() = default;

std::unique_ptr<NavMesh> NavigationSystem::meshFor(const NavGeometry& geometry, const NavBuildSettings& meshSettings,
                                                   std::uint64_t hash, const std::string& cacheName) const {
  const fs::path file = cacheDir.empty() ? fs::path{} : cacheDir / (cacheName + "-" + hex(hash) + kCacheExtension);
  if (!file.empty())
    if (auto cached = readCache(file)) return cached;
  auto mesh = NavMesh::build(geometry, meshSettings);
  if (mesh && !file.empty()) writeCache(file, cacheName, *mesh);
  return mesh;
}

void NavigationSystem::addLayer(Object* root, const NavGeometry& geometry, const NavBuildSettings& meshSettings,
                                const std::string& cacheName, Shapes& shapes) {
  if (geometry.indices.empty()) return;
  const std::uint64_t hash = geometry.hash(meshSettings);
  std::shared_ptr<const NavMesh>& mesh = shapes.byHash[hash];
  if (!mesh) mesh = meshFor(geometry, meshSettings, hash, cacheName);
  if (!mesh) return;
  auto layer = std::make_unique<NavLayer>();
  layer->root = root;
  layer->carried = root != nullptr;
  layer->mesh = mesh;
  layer->crowd = std::make_unique<NavCrowd>(*mesh);
  layers_.push_back(std::move(layer));
}

void NavigationSystem::rebuild() {
  drop();
  const Scene* active = Engine::current().activeScene();
  const std::string sceneName = active && !active->file().empty() ? active->file().stem().string() : "scene";
  Shapes shapes;
  for (NavMeshRoot* root : loadedRoots()) {
    NavBuildSettings own = settings;
    if (root->cellSize > 0) own.cellSize = root->cellSize;
    addLayer(&root->object(), geometryOf(root), own, sceneName + "-" + root->object().name, shapes);
  }
  addLayer(nullptr, geometryOf(nullptr), settings, sceneName, shapes);
  for (const Ref<NavMeshAgent>& agent : agents_)
    if (agent && agent->isActiveAndEnabled()) bind(*agent);
}

// The scene's own mesh stays where it was built; a carried one went with its object.
void NavigationSystem::originShifted(Vec3 by) {
  for (const auto& layer : layers_)
    if (!layer->carried) layer->shiftedBy += by;
}

const NavMesh* NavigationSystem::mesh() const {
  for (const auto& layer : layers_)
    if (!layer->carried) return layer->mesh.get();
  return nullptr;
}

const NavLayer* NavigationSystem::layerAt(Vec3 world) const { return nearest(world); }

NavLayer* NavigationSystem::nearest(Vec3 world) const {
  NavLayer* best = nullptr;
  float bestDistance = 0;
  for (const auto& layer : layers_) {
    const float d = layer->distanceTo(world);
    if (d >= 0 && (!best || d < bestDistance)) best = layer.get(), bestDistance = d;
  }
  return best;
}

void NavigationSystem::drop() {
  for (const Ref<NavMeshAgent>& agent : agents_)
    if (agent) agent->layer_ = nullptr, agent->id_ = -1;
  layers_.clear();
}

// An agent far from every mesh goes on the first one, which places it at the
// point nearest to it or leaves it off the mesh, as a lone mesh always did.
// An agent off every mesh is tried again once its object has moved.
void NavigationSystem::bind(NavMeshAgent& agent) {
  agent.placed_ = agent.object().position();
  NavLayer* layer = nearest(agent.meshPosition());
  if (!layer && !layers_.empty() && layers_.back()->placed()) layer = layers_.back().get();
  if (!layer) return;
  agent.id_ = layer->crowd->addAgent(layer->toMesh(agent.meshPosition()), agent.params());
  agent.layer_ = agent.id_ >= 0 ? layer : nullptr;
}

void NavigationSystem::unbind(NavMeshAgent& agent) {
  if (agent.layer_) agent.layer_->crowd->removeAgent(agent.id_);
  agent.layer_ = nullptr;
  agent.id_ = -1;
}

void NavigationSystem::attach(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.emplace_back(&agent);
  if (layers_.empty()) return;
  if (!agent.layer_) return bind(agent);
  rebind(agent);
  if (agent.layer_) agent.layer_->crowd->setEnabled(agent.id_, true);
}

void NavigationSystem::rebind(NavMeshAgent& agent) {
  const NavLayer* at = nearest(agent.meshPosition());
  if (!agent.layer_ || (at && at != agent.layer_)) {
    const Vec3 destination = agent.destination();
    const bool hadPath = agent.hasPath();
    unbind(agent);
    bind(agent);
    if (hadPath) agent.setDestination(destination);
    return;
  }
  agent.layer_->crowd->warp(agent.id_, agent.layer_->toMesh(agent.meshPosition()));
  agent.placed_ = agent.object().position();
}

void NavigationSystem::detach(NavMeshAgent& agent) {
  if (agent.layer_) agent.layer_->crowd->setEnabled(agent.id_, false);
}

void NavigationSystem::forget(NavMeshAgent& agent) {
  unbind(agent);
  std::erase_if(agents_, [&](const Ref<NavMeshAgent>& a) { return !a || a == &agent; });
}

void NavigationSystem::frame(float dt) {
  if (layers_.empty() || dt <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  for (const Ref<NavMeshAgent>& agent : agents_) {
    if (!agent || !agent->isActiveAndEnabled()) continue;
    if (agent->onMesh())
      agent->pushToCrowd();
    else if (!agent->layer_ && agent->movedByHand())
      bind(*agent);
  }
  for (const auto& layer : layers_)
    if (layer->placed()) layer->crowd->update(dt);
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
