// Scenario commands that raise contact events directly: `enter TRIGGER OTHER`,
// `leave TRIGGER OTHER` and `collide A B`. They go through the same delivery as
// the events of a physics step. `expect-on-ground TARGET HEIGHT [TOLERANCE]`
// checks that something stands on the ground rather than in it or above it.
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

// The trigger side prefers a trigger collider (animals carry a body and an awareness sphere).
Collider& colliderOf(ScenarioContext& c, const std::string& target, bool wantTrigger) {
  Object& o = c.object(target);
  Collider* first = nullptr;
  for (Collider* col : o.getComponents<Collider>()) {
    if (!first) first = col;
    if (col->isTrigger == wantTrigger) return *col;
  }
  if (!first) throw ScenarioError(target + " has no collider");
  return *first;
}

void need(const Args& a, const char* usage) {
  if (a.size() != 2) throw ScenarioError(std::string("usage: ") + usage);
}

// The ray starts at the target's origin, inside its own colliders, which it therefore passes.
// With GROUND named, what it stands on must be that object (the terrain, not a car's roof).
void expectOnGround(ScenarioContext& c, const Args& a) {
  if (a.size() < 2 || a.size() > 4)
    throw ScenarioError("usage: expect-on-ground TARGET HEIGHT [TOLERANCE [GROUND]]");
  Vec3 at = c.object(a[0].text).position();
  float want = c.number(a[1]), tolerance = a.size() > 2 ? c.number(a[2]) : 0.1f;
  RaycastHit hit;
  if (!std::isfinite(at.y) || !Physics::raycast(at, {0, -1, 0}, 1000, Physics::allLayers, hit))
    c.fail(a[0].text + " above the ground", "no ground under " + nlohmann::json({at.x, at.y, at.z}).dump());
  float got = at.y - hit.point.y;
  bool onGround = a.size() < 4 || &hit.collider->object() == &c.object(a[3].text);
  if (std::fabs(got - want) > tolerance || !onGround)
    c.fail(a[0].text + " " + a[1].text + " above " + (a.size() < 4 ? std::string("the ground") : a[3].text),
           std::to_string(got) + " above " + hit.collider->object().path() + " at y " + std::to_string(hit.point.y));
}

const bool registered = [] {
  ScenarioRunner::addCommand("expect-on-ground", expectOnGround);
  ScenarioRunner::addCommand("enter", [](ScenarioContext& c, const Args& a) {
    need(a, "enter TRIGGER OTHER");
    c.engine.system<PhysicsSystem>().deliverTriggerEnter(colliderOf(c, a[0].text, true), colliderOf(c, a[1].text, false));
  });
  ScenarioRunner::addCommand("leave", [](ScenarioContext& c, const Args& a) {
    need(a, "leave TRIGGER OTHER");
    c.engine.system<PhysicsSystem>().deliverTriggerExit(colliderOf(c, a[0].text, true), colliderOf(c, a[1].text, false));
  });
  ScenarioRunner::addCommand("collide", [](ScenarioContext& c, const Args& a) {
    need(a, "collide A B");
    c.engine.system<PhysicsSystem>().deliverCollisionEnter(colliderOf(c, a[0].text, false), colliderOf(c, a[1].text, false));
  });
  return true;
}();

}  // namespace

}  // namespace dl
