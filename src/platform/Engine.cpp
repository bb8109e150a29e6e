/*
 * Runs the frame loop and owns what it works on: the active scene, a persistent scene that
 * outlives scene changes, the systems, the store and the scheduler. Components enter through
 * componentWentLive, wait in startQueue_ for start(), and are then reached by the fixed and
 * per-frame passes through lists gathered in scene order. Scene requests and destruction are
 * queued during a frame and carried out at the end of tick, so the passes do not lose objects
 * under them; loadSceneNow instead swaps scenes at once. A change to the live set or its order
 * must be followed by liveSetChanged, or the passes run on old lists.
 */
#include "platform/Engine.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Reflection.h"
#include "platform/SceneLoader.h"
#include "platform/scenario/Recording.h"

namespace dl {

namespace {
Engine* g_current = nullptr;

// Engines alive, oldest first: the newest is the current one.
std::vector<Engine*>& liveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

// A static inside a function is built on first use, so registrations from other files' static
// initialisers find the list ready, whatever order they run in.
std::vector<std::function<std::unique_ptr<EngineSystem>()>>& defaultSystems() {
  static std::vector<std::function<std::unique_ptr<EngineSystem>()>> makers;
  return makers;
}
}  // namespace

bool Engine::registerDefaultSystem(std::function<std::unique_ptr<EngineSystem>()> make) {
  defaultSystems().push_back(std::move(make));
  return true;
}

Engine::Engine(std::filesystem::path assetsRoot)
    : assetsRoot_(std::move(assetsRoot)),
      resources_(std::make_unique<Resources>(assetsRoot_)),
      store_(std::make_unique<MemoryStore>()),
      persistent_(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) {
  // The engine becomes current before the default systems are made below, so their constructors
  // can already call Engine::current().
  liveEngines().push_back(this);
  g_current = this;
  persistent_->loaded_ = true;
  auto build = assetsRoot_ / "scenes" / "build.json";
  if (std::ifstream in(build); in) {
    try {
      auto doc = nlohmann::json::parse(in);
      // A scene's number is its position in this list. An entry that is not a string throws, and
      // the ones read before it stay.
      for (auto& s : doc.at("scenes")) buildList_.push_back(assetsRoot_ / "scenes" / s.get<std::string>());
    } catch (const nlohmann::json::exception& e) {
      Log::write(build.string() + ": does not parse: " + e.what());
    }
  }
  for (auto& make : defaultSystems()) systems_.push_back(make());
}

// While its scenes end, their components' last calls reach this engine, even when
// a newer one is current; afterwards the newest engine still alive is current.
Engine::~Engine() {
  g_current = this;
  // The systems are cleared only after both scenes, because unloadScene still tells them about
  // each one.
  if (active_) unloadScene(std::move(active_));
  unloadScene(std::move(persistent_));
  systems_.clear();
  std::erase(liveEngines(), this);
  g_current = liveEngines().empty() ? nullptr : liveEngines().back();
}

Engine& Engine::current() { return *g_current; }
bool Engine::exists() { return g_current != nullptr; }

void Engine::setStore(std::unique_ptr<Store> store) { store_ = std::move(store); }

void Engine::tick(float dt) {
  if (tickWatcher_) tickWatcher_->beforeTick(dt);
  ++frame_;
  scheduler_.beginFrame(frame_);
  // Cleared before any work, because the physics and addFrameTime shares are added up during the
  // frame.
  frameTimes_ = {};
  auto logicStart = std::chrono::steady_clock::now();
  unscaledDeltaTime_ = dt;
  unscaledTime_ += dt;
  // A dt of 0.016 at scale 0.5 advances game time by 0.008. At scale 0 no game time builds up for
  // fixed steps, but update() still runs.
  deltaTime_ = dt * timeScale_;
  time_ += deltaTime_;
  runStarts();
  runFixedSteps();
  runUpdates();
  for (auto& s : systems_) s->frame(deltaTime_);
  for (auto& hook : frameHooks_) hook();
  scheduler_.runRoutines(time_);
  scheduler_.runDelayedCalls(time_);
  scheduler_.runEndOfFrame();
  applySceneChange();
  destroyPending();
  std::chrono::duration<double> total = std::chrono::steady_clock::now() - logicStart;
  // Logic is the remainder, so it also holds scene loading, frame hooks and destruction.
  frameTimes_.logic = total.count() - frameTimes_.physics - frameTimes_.navigation;
  if (tickWatcher_) tickWatcher_->afterTick();
}

void Engine::quit() {
  for (Component* c : liveComponents()) c->onApplicationQuit();
  // Last, so that what the components store in onApplicationQuit comes before the checkpoint.
  store_->checkpoint();
}

void Engine::componentWentLive(Component& c) {
  // awake() runs once, even for a disabled component. The conditions below are read after it
  // because awake() may itself change them.
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  if (!c.enabled_ || c.live_ || c.destroying_ || !c.object().activeInHierarchy()) return;
  c.live_ = true;
  liveSetChanged();
  c.onEnable();
  // A component that goes off and on again before its start() can be queued twice; runStarts
  // checks started_ for that.
  if (!c.started_) startQueue_.emplace_back(&c);
}

void Engine::componentAdded(Component&) {}

void Engine::runStarts() {
  while (!startQueue_.empty()) {
    // Taking the queue out lets start() bring new components live while this batch is walked; the
    // outer loop then starts those in the same frame. One that is no longer live is dropped here
    // and queued again when it next goes live.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue)
      if (Component* c = ref.get(); c && c->live_ && !c->started_) {
        c->started_ = true;
        c->start();
      }
  }
}

std::uint64_t Engine::nextLiveSet() {
  static std::atomic<std::uint64_t> count{0};
  return ++count;
}

std::vector<Component*> Engine::liveComponents() const {
  std::vector<Component*> out;
  for (Scene* s : loadedScenes())
    s->forEachObject([&](Object& o) {
      for (auto& c : o.components())
        if (c->live_) out.push_back(c.get());
    }, true);
  return out;
}

namespace {
constexpr signed char kUpdates = 1, kFixedUpdates = 2;

signed char hooksOf(const Component& c) {
  const ClassInfo* info = Reflection::of(c);
  if (!info) return kUpdates | kFixedUpdates;  // unregistered classes are called for both
  return static_cast<signed char>((info->hasUpdate ? kUpdates : 0) | (info->hasFixedUpdate ? kFixedUpdates : 0));
}
}  // namespace

const Engine::HookLists& Engine::hookLists() {
  if (!hookLists_.stale) return hookLists_;
  hookLists_.fixedUpdate.clear();
  hookLists_.update.clear();
  for (Component* c : liveComponents()) {
    // A negative value means not worked out yet. The answer depends on the class alone, so it is
    // kept on the component.
    if (c->hooks_ < 0) c->hooks_ = hooksOf(*c);
    if (c->hooks_ & kFixedUpdates) hookLists_.fixedUpdate.push_back(c);
    if (c->hooks_ & kUpdates) hookLists_.update.push_back(c);
  }
  hookLists_.stale = false;
  return hookLists_;
}

void Engine::forEachComponent(const std::function<void(Component&)>& f, bool includeInactive) const {
  for (Scene* s : loadedScenes())
    s->forEachObject([&](Object& o) {
      for (auto& c : o.components())
        if (!c->destroying_ && (includeInactive || c->live_)) f(*c);
    }, !includeInactive);
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  int guard = 0;
  // The small tolerance keeps rounding from pushing a due step into the next frame. With 0.05 s
  // gathered, two steps run and 0.01 s stays for later. The guard ends one frame's catch-up after
  // 10000 steps, 200 s of game time.
  while (fixedAccumulator_ >= fixedDeltaTime - 1e-7 && guard++ < 10000) {
    fixedAccumulator_ -= fixedDeltaTime;
    // The list is fetched once per step. A change of the live set during the pass only marks it
    // stale, so the vector stays as it is under the loop, and the live_ test skips components that
    // have gone off since.
    for (Component* c : hookLists().fixedUpdate)
      if (c->live_ && c->started_) c->fixedUpdate();
    auto physicsStart = std::chrono::steady_clock::now();
    for (auto& s : systems_) s->fixedStep(fixedDeltaTime);
    frameTimes_.physics += std::chrono::duration<double>(std::chrono::steady_clock::now() - physicsStart).count();
  }
}

void Engine::runUpdates() {
  for (Component* c : hookLists().update)
    if (c->live_ && c->started_) c->update();
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  if (persistent_) out.push_back(persistent_.get());
  return out;
}

std::filesystem::path Engine::sceneFile(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return buildList_[buildIndex];
}

int Engine::buildIndexOf(const std::filesystem::path& file) const {
  for (int i = 0; i < sceneCount(); ++i) {
    // Compares the files on disk, so two spellings of one path match; a file that cannot be found
    // counts as no match.
    std::error_code ec;
    if (std::filesystem::equivalent(sceneFile(i), file, ec)) return i;
  }
  return -1;
}

void Engine::loadScene(int buildIndex) {
  auto file = sceneFile(buildIndex);
  if (file.empty()) {
    Log::write("Scene " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  pendingLoads_.push_back({file, buildIndex, nullptr, nullptr});
}

void Engine::loadSceneFile(const std::filesystem::path& file, int buildIndex) {
  pendingLoads_.push_back({file, buildIndex, nullptr, nullptr});
}

void Engine::reloadScene() {
  if (active_) pendingLoads_.push_back({active_->file(), active_->buildIndex(), nullptr, nullptr});
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  op->buildIndex = buildIndex;
  auto file = sceneFile(buildIndex);
  if (file.empty()) {
    Log::write("Scene " + std::to_string(buildIndex) + " is not in the build list");
    return op;
  }
  pendingLoads_.push_back({file, buildIndex, op, nullptr});
  return op;
}

namespace {
// A recording names its scene from the assets folder, so it replays from another copy of the game.
std::filesystem::path underAssets(const std::filesystem::path& file, const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(file, ec);
  std::filesystem::path relative = full.lexically_relative(std::filesystem::weakly_canonical(root, ec));
  // With root /g/assets, /g/assets/scenes/a.json becomes scenes/a.json, while /tmp/a.json would
  // become ../../tmp/a.json and so keeps its full path.
  if (ec || relative.empty() || *relative.begin() == "..") return full;
  return relative;
}
}  // namespace

void Engine::loadSceneNow(const std::filesystem::path& file, int buildIndex) {
  Recording::Action opened([&] { return "open-scene " + Recording::quoted(underAssets(file, assetsRoot_).string()); });
  // Built before the old scene is let go, so a throw here leaves active_ untouched.
  auto scene = SceneLoader::loadScene(file, buildIndex, *resources_);
  if (active_) unloadScene(std::move(active_));
  activateScene(std::move(scene));
}

// A background load is built on the frame after it is asked for, then waits at
// 0.9 until its activation is allowed.
void Engine::applySceneChange() {
  if (pendingLoads_.empty()) return;
  PendingLoad& load = pendingLoads_.front();
  if (!load.built) {
    try {
      load.built = SceneLoader::loadScene(load.file, load.buildIndex, *resources_);
    } catch (const SceneError& e) {
      Log::write(e.what());
      pendingLoads_.erase(pendingLoads_.begin());
      return;
    }
    if (load.async) load.async->progress = 0.9f;
  }
  // A load that waits keeps its place at the front, and the requests behind it wait too.
  if (load.async && !load.async->allowSceneActivation) return;
  // Scene and handle are taken out first, because erasing the entry ends what load refers to. The
  // queue is emptied before the swap, so a request made by an onDestroy() or awake() during it
  // survives to the next frame.
  auto scene = std::move(load.built);
  auto async = load.async;
  pendingLoads_.erase(pendingLoads_.begin());
  pendingLoads_.clear();  // a scene change supersedes every other request of this frame
  if (active_) unloadScene(std::move(active_));
  activateScene(std::move(scene));
  if (async) {
    async->progress = 1;
    async->isDone = true;
  }
}

void Engine::activateScene(std::unique_ptr<Scene> scene) {
  store_->checkpoint();  // a scene change follows every save point
  active_ = std::move(scene);
  active_->loaded_ = true;
  // rootCount() is read again each turn, so roots that an awake() adds on the way are visited too.
  for (size_t i = 0; i < active_->rootCount(); ++i)
    if (Object* r = active_->root(i); r->activeSelf()) r->propagateActive(true);
  for (auto& s : systems_) s->sceneLoaded(*active_);
}

void Engine::unloadScene(std::unique_ptr<Scene> scene) {
  for (auto& s : systems_) s->sceneUnloading(*scene);
  // destroyTree only marks and makes the last calls; the reset below frees the objects.
  for (size_t i = 0; i < scene->rootCount(); ++i) destroyTree(*scene->root(i));
  scene.reset();
}

// Ends every component of the subtree: onDisable for the live ones, then onDestroy.
void Engine::destroyTree(Object& object) {
  // Goes first, while nothing in the subtree is marked as destroying yet.
  if (object.activeInHierarchy() && object.scene() && object.scene()->loaded()) object.propagateActive(false);
  // The subtree is listed before any onDestroy() runs, so a call that changes the children does
  // not disturb the walk.
  std::vector<Object*> all;
  std::function<void(Object&)> collect = [&](Object& o) {
    all.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i));
  };
  collect(object);
  for (Object* o : all) {
    o->destroying_ = true;
    for (auto& c : o->components()) {
      c->destroying_ = true;
      c->stopAllRoutines();
      if (c->awoken_) c->onDestroy();
    }
  }
}

Object* Engine::createObject(const std::string& name, Object* parent) {
  auto o = std::make_unique<Object>(name);
  if (parent) return parent->adoptChild(std::move(o));
  Scene* scene = active_ ? active_.get() : persistent_.get();
  return scene->addRoot(std::move(o));
}

namespace {
// Copies the hierarchy; components are made by their registered class.
std::unique_ptr<Object> cloneTree(const Object& from, std::map<Object*, Object*>& objects,
                                  std::map<Component*, Component*>& components) {
  auto to = std::make_unique<Object>(from.name);
  to->tag = from.tag;
  to->layer = from.layer;
  to->setActive(from.activeSelf());
  to->setLocalPosition(from.localPosition());
  to->setLocalRotation(from.localRotation());
  to->setLocalScale(from.localScale());
  // Pairs original with copy, so that instantiate can redirect references once the whole tree
  // exists.
  objects[const_cast<Object*>(&from)] = to.get();
  for (auto& c : from.components()) {
    const ClassInfo* info = Reflection::of(*c);
    if (!info || !info->create) {
      Log::write("A component of " + from.path() + " has no registered class and is not copied");
      continue;
    }
    Component* copy = to->addComponent(info->create());
    copy->setEnabled(c->enabled());
    components[c.get()] = copy;
  }
  for (size_t i = 0; i < from.childCount(); ++i) to->adoptChild(cloneTree(*from.child(i), objects, components));
  return to;
}
}  // namespace

Object* Engine::instantiate(const Object& original, Object* parent) {
  std::map<Object*, Object*> objects;
  std::map<Component*, Component*> components;
  auto root = cloneTree(original, objects, components);
  CopyMap map{[&](Object* o) {
                auto it = objects.find(o);
                return it == objects.end() ? o : it->second;
              },
              [&](Component* c) {
                auto it = components.find(c);
                return it == components.end() ? c : it->second;
              }};
  // Fields are a second pass because one may refer to an object copied later than its owner. A
  // reference to something outside the original is not in the maps and stays as it is.
  for (auto& [from, to] : components)
    if (const ClassInfo* info = Reflection::of(*from))
      for (const FieldInfo* f : info->allFields()) f->copy(*to, *from, map);
  // A root has no parent to add to its placement, so it takes the original's world values: local
  // (1,0,0) under an unturned, unscaled parent at (10,0,0) becomes (11,0,0). With a parent given,
  // the local values are kept.
  if (!parent) {
    root->setLocalPosition(original.position());
    root->setLocalRotation(original.rotation());
    root->setLocalScale(original.lossyScale());
    Scene* scene = active_ ? active_.get() : persistent_.get();
    return scene->addRoot(std::move(root));
  }
  return parent->adoptChild(std::move(root));
}

Object* Engine::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
  Object* o = instantiate(original, parent);
  o->setPosition(position);
  o->setRotation(rotation);
  return o;
}

void Engine::destroy(Object* object, float delay) {
  // The delay counts game time, so it stands still at time scale 0. With no delay the object is
  // due at the next destroyPending.
  if (object) destroyQueue_.push_back({Ref<Object>(object), time_ + delay});
}

void Engine::destroy(Component* component) {
  if (component) componentDestroyQueue_.emplace_back(component);
}

void Engine::dontDestroyOnLoad(Object* object) {
  if (!object) return;
  while (object->parent()) object = object->parent();
  Scene* from = object->scene();
  if (!from || from == persistent_.get()) return;
  auto owned = from->take(object);
  if (!owned) return;
  persistent_->roots_.push_back(std::move(owned));
  object->attachTo(persistent_.get());
  // The tree now comes after the active scene's objects, which changes the scene order.
  liveSetChanged();
}

void Engine::destroyPending() {
  // Taken out first, so a component destroyed from an onDestroy() here joins a fresh queue and
  // waits for the next frame.
  auto components = std::move(componentDestroyQueue_);
  componentDestroyQueue_.clear();
  for (auto& ref : components) {
    Component* c = ref.get();
    // Empty when the component is already gone, as when it was queued twice or its scene has just
    // been unloaded.
    if (!c) continue;
    if (c->live_) c->endLive();
    c->destroying_ = true;
    if (c->awoken_) c->onDestroy();
    Object& o = c->object();
    auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(o.components());
    std::erase_if(list, [c](auto& p) { return p.get() == c; });
  }
  // Due entries are copied out before anything is destroyed, since an onDestroy() may call
  // destroy() and grow destroyQueue_.
  std::vector<Ref<Object>> due;
  std::erase_if(destroyQueue_, [&](PendingDestroy& p) {
    if (!p.object) return true;
    if (p.at > time_) return false;
    due.push_back(p.object);
    return true;
  });
  for (auto& ref : due) {
    Object* o = ref.get();
    // The same object may be queued twice, or along with a parent that has just taken it down.
    if (!o || o->destroying_) continue;
    destroyTree(*o);
    auto owned = o->detach();  // freeing it makes every Ref to the subtree read as empty
  }
}

}  // namespace dl
