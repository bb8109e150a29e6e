#include "platform/WorldOrigin.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/scenario/Recording.h"

namespace dl {

namespace {

float wholeSteps(float along) { return std::round(along / WorldOrigin::kStep) * WorldOrigin::kStep; }

float across(Vec3 p) { return std::hypot(p.x, p.z); }

// A bare group (no components, not turned or scaled) that moving would take
// farther out stays, and its children move instead: a group at the origin keeps
// its children's places small, and so precise. Anything else moves itself.
void moveBack(Object& o, Vec3 by) {
  const Vec3 moved = o.localPosition() - by;
  const bool bareGroup = o.components().empty() && o.childCount() > 0 && o.localRotation() == Quat{} &&
                         o.localScale() == Vec3{1, 1, 1};
  if (!bareGroup || across(moved) <= across(o.localPosition())) {
    o.setLocalPosition(moved);
    return;
  }
  for (size_t i = 0; i < o.childCount(); ++i) moveBack(*o.child(i), by);
}

void moveRoots(Scene& scene, Vec3 by) {
  for (size_t i = 0; i < scene.rootCount(); ++i) moveBack(*scene.root(i), by);
}

WorldOrigin* current() { return Engine::exists() ? Engine::current().findSystem<WorldOrigin>() : nullptr; }

}  // namespace

// Finding the view walks every component, so the one found is kept while it still
// draws. What is kept depends on the game alone, never on how many frames ran
// before, so a replay moves the world on the very frames its recording did.
const Camera* WorldOrigin::view() {
  if (const Camera* kept = view_.get(); kept && kept->isActiveAndEnabled()) return kept;
  std::vector<Camera*> cameras = Camera::drawOrder();
  view_ = Ref<Camera>(cameras.empty() ? nullptr : cameras.front());
  return view_.get();
}

void WorldOrigin::frame(float) {
  if (followsRecording_) {
    std::vector<Vec3> queued = std::move(queued_);
    queued_.clear();
    for (Vec3 by : queued) shift(by);
    return;
  }
  const Camera* camera = view();
  if (!camera) return;
  const Vec3 view = camera->object().position();
  if (!std::isfinite(view.x) || !std::isfinite(view.z)) return;
  if (std::fabs(view.x) <= kReach && std::fabs(view.z) <= kReach) return;
  shift({wholeSteps(view.x), 0, wholeSteps(view.z)});
}

void WorldOrigin::shift(Vec3 by) {
  Recording::feed("world-origin-shift " + Recording::number(by.x) + " " + Recording::number(by.y) + " " +
                  Recording::number(by.z));
  Engine& engine = Engine::current();
  for (Scene* scene : engine.loadedScenes()) moveRoots(*scene, by);
  offset_.x += by.x;
  offset_.y += by.y;
  offset_.z += by.z;
  engine.forEachSystem([&](EngineSystem& s) { s.originShifted(by); });
  engine.forEachComponent([&](Component& c) { c.originShifted(by); }, true);
}

// What outlives the scene goes back to the world's own coordinates, where the next
// scene's objects start.
void WorldOrigin::sceneUnloading(Scene& unloading) {
  const Vec3 back{static_cast<float>(-offset_.x), static_cast<float>(-offset_.y), static_cast<float>(-offset_.z)};
  for (Scene* scene : Engine::current().loadedScenes())
    if (scene != &unloading) moveRoots(*scene, back);
  offset_ = {};
}

WorldPlace WorldOrigin::toWorld(Vec3 p) {
  const WorldPlace o = current() ? current()->offset() : WorldPlace{};
  return {double{p.x} + o.x, double{p.y} + o.y, double{p.z} + o.z};
}

Vec3 WorldOrigin::fromWorld(WorldPlace p) {
  const WorldPlace o = current() ? current()->offset() : WorldPlace{};
  return {static_cast<float>(p.x - o.x), static_cast<float>(p.y - o.y), static_cast<float>(p.z - o.z)};
}

namespace {
const bool registered = Engine::registerDefaultSystem([] { return std::make_unique<WorldOrigin>(); });
}  // namespace

}  // namespace dl
