// Scenario commands that raise contact events directly: `enter TRIGGER OTHER`,
// `leave TRIGGER OTHER` and `collide A B`. They go through the same delivery as
// the events of a physics step.
#include "platform/physics/Collider.h"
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

const bool registered = [] {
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
