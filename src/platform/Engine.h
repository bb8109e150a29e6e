#pragma once
// The engine: scenes, objects, time, the frame loop and the engine systems.
//
// One frame (tick), top to bottom:
//   1. time advances (game time by dt × time scale)
//   2. start() for components that have not started
//   3. fixed steps of 0.02 s game time: fixedUpdate(), then each system's fixedStep
//   4. update() for every active, enabled component, in scene order
//   5. each system's frame()
//   6. timed routines whose waits are over, then delayed calls that are due
//   7. routines waiting for the end of the frame
//   8. a requested scene change (the store is checkpointed between the scenes)
//   9. deferred destruction
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace dl {

class Store;

/// A part of the engine driven by the frame loop (physics, navigation, ...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void fixedStep(float /*dt*/) {}
  virtual void frame(float /*dt*/) {}
  /// The current scene is about to be destroyed.
  virtual void sceneUnloading(Scene&) {}
  /// A new scene has been loaded and its objects have awoken.
  virtual void sceneLoaded(Scene&) {}
  /// Every loaded object has just been moved back by `by` to keep the world near
  /// the origin (WorldOrigin): world places the system keeps go back by as much.
  virtual void originShifted(Vec3 /*by*/) {}
};

/// A scene loading in the background; it activates once allowed and ready.
struct AsyncLoad {
  int buildIndex = 0;
  float progress = 0;  // held at 0.9 until activation is allowed
  bool allowSceneActivation = true;
  bool isDone = false;
};

/// Sees every frame from outside it (a recording): before its first step and after its last.
class TickWatcher {
 public:
  virtual ~TickWatcher() = default;
  virtual void beforeTick(float dt) = 0;
  virtual void afterTick() = 0;
};

struct FrameTimes {
  double logic = 0, physics = 0, navigation = 0;  // seconds spent in the last frame
};

class Engine {
 public:
  /// `assetsRoot` holds scenes/build.json and resources/.
  explicit Engine(std::filesystem::path assetsRoot = defaultAssetsDir());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  /// Runs exactly one frame of `dt` seconds of unscaled time.
  void tick(float dt);
  /// Delivers onApplicationQuit to every live component, then checkpoints the store.
  void quit();

  // Time.
  double time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static constexpr float fixedDeltaTime = 0.02f;
  /// How far the game time has gone past the last fixed step, as a share of a step (0..1).
  float fixedStepShare() const { return static_cast<float>(std::clamp(fixedAccumulator_ / fixedDeltaTime, 0.0, 1.0)); }
  uint64_t frameCount() const { return frame_; }

  // Scenes.
  /// The scene numbers' files, from scenes/build.json.
  std::filesystem::path sceneFile(int buildIndex) const;
  /// The build number of a scene file, or -1 when the build list does not hold it.
  int buildIndexOf(const std::filesystem::path& file) const;
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  /// Replaces the current scene at the end of this frame.
  void loadScene(int buildIndex);
  void loadSceneFile(const std::filesystem::path& file, int buildIndex = -1);
  void reloadScene();
  std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
  /// Loads a scene file at once; throws SceneError and keeps the current scene on bad data.
  void loadSceneNow(const std::filesystem::path& file, int buildIndex = -1);
  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return *persistent_; }
  std::vector<Scene*> loadedScenes() const;

  // Objects.
  Object* createObject(const std::string& name, Object* parent = nullptr);
  /// A copy of `original` (a scene object or a template) with its components and fields;
  /// references inside the original point at the copy's own objects.
  Object* instantiate(const Object& original, Object* parent = nullptr);
  Object* instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
  void destroy(Object* object, float delay = 0);
  void destroy(Component* component);
  void dontDestroyOnLoad(Object* object);
  /// The first component of type T in the loaded scenes, in scene order.
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    forEachComponent([&](Component& c) {
      if (!found) found = dynamic_cast<T*>(&c);
    }, includeInactive);
    return found;
  }
  void forEachComponent(const std::function<void(Component&)>& f, bool includeInactive = false) const;

  // Services of the engine.
  Store& store() { return *store_; }
  void setStore(std::unique_ptr<Store> store);
  Resources& resources() { return *resources_; }
  Scheduler& scheduler() { return scheduler_; }
  const FrameTimes& frameTimes() const { return frameTimes_; }
  void addFrameTime(double FrameTimes::*slot, double seconds) { frameTimes_.*slot += seconds; }

  /// The engine system of type T, created on first use.
  template <typename T>
  T& system() {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    systems_.push_back(std::make_unique<T>());
    return static_cast<T&>(*systems_.back());
  }
  template <typename T>
  T* findSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void forEachSystem(const std::function<void(EngineSystem&)>& f) const {
    for (auto& s : systems_) f(*s);
  }
  /// Kits register the systems every engine starts with, at static-initialisation time.
  static bool registerDefaultSystem(std::function<std::unique_ptr<EngineSystem>()> make);

  /// One watcher at a time; null for none.
  void setTickWatcher(TickWatcher* watcher) { tickWatcher_ = watcher; }

  /// Runs every frame after the systems, e.g. to pump network replies.
  void addFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

  // Used by Object and Component.
  void componentWentLive(Component& c);
  void componentAdded(Component& c);
  /// A component went live or stopped being live, or objects changed places in scene order.
  void liveSetChanged() {
    hookLists_.stale = true;
    liveSet_ = nextLiveSet();
  }
  /// Names the live set and its order, unique in the process: while it stays, a
  /// list gathered from forEachComponent holds the same components in the same order.
  std::uint64_t liveSet() const { return liveSet_; }

 private:
  /// The live components with a fixed-step or a per-frame hook, in scene order.
  /// Gathered again before a pass only when the live set or the order changed;
  /// a pass runs those gathered before it began.
  struct HookLists {
    std::vector<Component*> fixedUpdate, update;
    bool stale = true;
  };
  const HookLists& hookLists();
  void runStarts();
  void runFixedSteps();
  void runUpdates();
  void applySceneChange();
  void destroyPending();
  void activateScene(std::unique_ptr<Scene> scene);
  void unloadScene(std::unique_ptr<Scene> scene);
  void destroyTree(Object& object);
  std::vector<Component*> liveComponents() const;

  std::filesystem::path assetsRoot_;
  std::vector<std::filesystem::path> buildList_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Store> store_;
  double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  uint64_t frame_ = 0;
  Scheduler scheduler_{time_};  // its timed waits count game time
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::function<void()>> frameHooks_;
  TickWatcher* tickWatcher_ = nullptr;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  struct PendingLoad {
    std::filesystem::path file;
    int buildIndex;
    std::shared_ptr<AsyncLoad> async;
    std::unique_ptr<Scene> built;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::vector<Ref<Component>> startQueue_;
  struct PendingDestroy {
    Ref<Object> object;
    double at;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;

  FrameTimes frameTimes_;
  HookLists hookLists_;
  static std::uint64_t nextLiveSet();
  std::uint64_t liveSet_ = nextLiveSet();
};

/// Short forms for game code.
struct Time {
  static float deltaTime() { return Engine::current().deltaTime(); }
  static double time() { return Engine::current().time(); }
  static float timeScale() { return Engine::current().timeScale(); }
  static void setTimeScale(float s) { Engine::current().setTimeScale(s); }
  static float fixedDeltaTime() { return Engine::fixedDeltaTime; }
  static float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
};

}  // namespace dl
