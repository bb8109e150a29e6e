// Scenario commands that play for a long stretch and watch the world every frame:
//
//   steer-toward SECONDS TARGET...  drives the active car at the nearest of the
//                                   targets that lies ahead, and checks it stays
//                                   upright on the ground and in the world;
//   random-input SECONDS            presses, aims, walks, drives and fires at
//                                   random from the seed, and checks that nothing
//                                   leaves the world and the game keeps running.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/WorldOrigin.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/WeaponManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/VehicleController.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/window/KeyBinding.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

// Below the lowest ground by this much, a thing has fallen out of the world.
constexpr float kBelowWorld = 10.0f;
// A car more than this far above the ground under it has left the road.
constexpr float kCarAboveGround = 3.0f;
constexpr float kUprightCar = 0.7f;
// Steering per radian of heading error when following the road.
constexpr float kSteerGain = 2.0f;
constexpr float kReach = 4.0f;
// How far a random player looks for something to walk up to.
constexpr float kSightRange = 40.0f;
// Keys a random player presses; pause and the help are left out, since a run that
// pauses itself only waits.
const char* const kRandomKeys[] = {"Tab", "H", "F", "R", "1", "2", "3", "4"};

// In the world's own coordinates, as the script gives places.
std::string where(Vec3 scenePlace) {
  const WorldPlace p = WorldOrigin::toWorld(scenePlace);
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The live colliders and first-person controllers in scene order, gathered again
// only when the live set changed: a check every frame need not visit every component.
const std::vector<Ref<Component>>& watchedForTheWorld(const Engine& engine) {
  static std::uint64_t gathered = 0;
  static std::vector<Ref<Component>> watched;
  if (gathered == engine.liveSet()) return watched;
  watched.clear();
  engine.forEachComponent([&](Component& comp) {
    if (dynamic_cast<Collider*>(&comp) || dynamic_cast<FirstPersonController*>(&comp)) watched.emplace_back(&comp);
  });
  gathered = engine.liveSet();
  return watched;
}

// Everything solid or moving, and the player, is in the world: a real position
// above the lowest ground.
void expectInWorld(ScenarioContext& c, float seconds) {
  auto* physics = c.engine.findSystem<PhysicsSystem>();
  if (!physics) return;
  float floor = physics->lowestGround() - kBelowWorld;
  for (const Ref<Component>& comp : watchedForTheWorld(c.engine)) {
    if (!comp) continue;
    const Object& o = comp->object();
    Vec3 p = o.position();
    if (!finite(p) || p.y < floor)
      c.fail("everything in the world after " + std::to_string(seconds) + " s",
             o.path() + " at " + where(p) + ", the ground's lowest point being " + std::to_string(floor + kBelowWorld));
  }
}

VehicleController& activeCar(ScenarioContext& c) {
  auto* car = c.engine.findObjectOfType<VehicleController>();
  if (!car) throw ScenarioError("no active VehicleController in the loaded scenes");
  return *car;
}

// The car's heading error towards the nearest target ahead, in radians, positive to the right.
float headingError(const Object& car, const std::vector<Object*>& targets) {
  Vec3 forward = car.rotation() * Vec3{0, 0, 1};
  forward = Vec3{forward.x, 0, forward.z}.normalized();
  const Object* best = nullptr;
  float nearest = 0;
  for (const Object* t : targets) {
    Vec3 to = t->position() - car.position();
    to = {to.x, 0, to.z};
    if (!t->activeInHierarchy() || to.dot(forward) <= 0) continue;
    if (!best || to.magnitude() < nearest) {
      best = t;
      nearest = to.magnitude();
    }
  }
  if (!best) return 0;
  Vec3 to = (best->position() - car.position());
  to = Vec3{to.x, 0, to.z}.normalized();
  float cross = forward.z * to.x - forward.x * to.z;
  return std::atan2(cross, forward.dot(to));
}

void expectCarOnTheGround(ScenarioContext& c, const Object& car, float seconds) {
  std::string when = " after " + std::to_string(seconds) + " s";
  if ((car.rotation() * Vec3{0, 1, 0}).y < kUprightCar) c.fail("the car upright" + when, "it lies over at " + where(car.position()));
  RaycastHit hit;
  bool ground = false;
  for (Vec3 from = car.position(); Physics::raycast(from, {0, -1, 0}, kCarAboveGround, Physics::allLayers, hit);) {
    if (!hit.collider->object().isDescendantOf(&car) && &hit.collider->object() != &car) {
      ground = true;
      break;
    }
    from = hit.point + Vec3{0, -0.01f, 0};
  }
  if (!ground) c.fail("the car on the ground" + when, "nothing under it at " + where(car.position()));
}

void steerToward(ScenarioContext& c, const Args& a) {
  if (a.size() < 2) throw ScenarioError("usage: steer-toward SECONDS TARGET...");
  float seconds = c.seconds(a[0]);
  std::vector<Object*> targets;
  for (size_t i = 1; i < a.size(); ++i) targets.push_back(&c.object(a[i].text));
  int frames = ScenarioContext::framesFor(seconds, c.defaultDt);
  for (int i = 0; i < frames; ++i) {
    VehicleController& car = activeCar(c);
    car.steer = std::clamp(kSteerGain * headingError(car.object(), targets), -1.0f, 1.0f);
    c.runFrames(1, c.defaultDt);
    float at = (i + 1) * c.defaultDt;
    expectInWorld(c, at);
    expectCarOnTheGround(c, activeCar(c).object(), at);
  }
}

// ---- Random play ----------------------------------------------------------

float randomAxis() { return static_cast<float>(Random::range(-1, 2)); }

// A usable thing within `range` of the player, if any.
Object* usableNearby(ScenarioContext& c, const Object& player, float range) {
  std::vector<Object*> near;
  c.engine.forEachComponent([&](Component& comp) {
    auto* col = dynamic_cast<Collider*>(&comp);
    if (!col || col->object().tag != "Usable") return;
    if ((col->object().position() - player.position()).magnitude() < range) near.push_back(&col->object());
  });
  if (near.empty()) return nullptr;
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
  return near[Random::range(0, static_cast<int>(near.size()))];
}

void randomAct(ScenarioContext& c) {
  auto* player = c.engine.findObjectOfType<FirstPersonController>();
  auto* car = c.engine.findObjectOfType<VehicleController>();
  Input::setAxis("Mouse X", 0);
  Input::setAxis("Mouse Y", 0);
  switch (Random::range(0, 10)) {
    case 0:
      Input::setAxis("Horizontal", randomAxis());
      Input::setAxis("Vertical", randomAxis());
      break;
    case 1:
      Input::setAxis("Mouse X", Random::range(-3.0f, 3.0f));
      Input::setAxis("Mouse Y", Random::range(-1.0f, 1.0f));
      break;
    case 2:
    case 3:
      if (player)
        if (Object* thing = usableNearby(c, player->object(), kReach)) {
          player->lookAt(thing->position());
          player->use();
        }
      break;
    case 4:  // walks up to something usable in sight: the car, a can, a door
      if (player)
        if (Object* thing = usableNearby(c, player->object(), kSightRange)) {
          player->lookAt(thing->position());
          Input::setAxis("Horizontal", 0);
          Input::setAxis("Vertical", 1);
        }
      break;
    case 5:
      if (auto* hands = c.engine.findObjectOfType<WeaponManager>()) hands->fire();
      break;
    case 6: Input::setButton("Jump", Random::range(0, 2) == 0); break;
    case 7: KeyBinding::press(kRandomKeys[Random::range(0, static_cast<int>(std::size(kRandomKeys)))]); break;
    default:
      if (car) {
        car->throttle = Random::range(-0.5f, 1.0f);
        car->steer = Random::range(-1.0f, 1.0f);
      }
      break;
  }
}

void randomInput(ScenarioContext& c, const Args& a) {
  if (a.size() != 1) throw ScenarioError("usage: random-input SECONDS");
  float seconds = c.seconds(a[0]);
  int frames = ScenarioContext::framesFor(seconds, c.defaultDt);
  int nextAct = 0;
  for (int i = 0; i < frames; ++i) {
    if (i >= nextAct) {
      randomAct(c);
      nextAct = i + Random::range(5, 60);
    }
    uint64_t before = c.engine.frameCount();
    c.runFrames(1, c.defaultDt);
    float at = (i + 1) * c.defaultDt;
    if (c.engine.frameCount() != before + 1 || !c.engine.activeScene())
      c.fail("the game running after " + std::to_string(at) + " s", "no frame ran");
    expectInWorld(c, at);
  }
  Input::setAxis("Horizontal", 0);
  Input::setAxis("Vertical", 0);
  Input::setAxis("Mouse X", 0);
  Input::setAxis("Mouse Y", 0);
  Input::setButton("Jump", false);
}

const bool registered = [] {
  ScenarioRunner::addCommand("steer-toward", steerToward);
  ScenarioRunner::addCommand("random-input", randomInput);
  return true;
}();

}  // namespace

}  // namespace dl
