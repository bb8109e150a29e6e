// Scenario commands of the first-person kit: the player's controls, on foot and
// at the wheel, as a script drives them.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/PathWalker.h"
#include "platform/fps/WeaponManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

// The count must match exactly and excludes the command's own name, so "use" needs 0. Called first
// in a command, it makes the later indexing of the arguments valid.
void need(const Args& args, size_t count, const char* usage) {
  if (args.size() != count) throw ScenarioError(std::string("usage: ") + usage);
}

// Looks the component up anew for each command, so no reference outlives a scene change. A missing
// one ends the command with a ScenarioError, which lets callers use the result without a null
// check.
template <typename T>
T& first(ScenarioContext& c, const char* what) {
  T* found = c.engine.findObjectOfType<T>();
  if (!found) throw ScenarioError(std::string("no active ") + what + " in the loaded scenes");
  return *found;
}

FirstPersonController& player(ScenarioContext& c) { return first<FirstPersonController>(c, "FirstPersonController"); }
WeaponManager& hands(ScenarioContext& c) { return first<WeaponManager>(c, "WeaponManager"); }
VehicleController& car(ScenarioContext& c) { return first<VehicleController>(c, "VehicleController"); }

// An object's collider centre when it has one, else its position.
Vec3 aimPoint(const Object& o) {
  const Collider* collider = o.getComponent<Collider>();
  // The collider's centre is in the object's own space, so it is transformed; an object whose
  // origin lies at its base is then aimed at through its middle.
  return collider ? o.transformPoint(collider->center) : o.position();
}

void input(ScenarioContext& c, const Args& a) {
  need(a, 2, "input AXIS VALUE");
  Input::setAxis(a[0].text, c.inputAxis(a[0].text, a[1]));
}

void button(ScenarioContext&, const Args& a) {
  need(a, 2, "button NAME down|up");
  // Checked here because the call below would take any word but "down" as a release.
  if (a[1].text != "down" && a[1].text != "up") throw ScenarioError("a button goes down or up, not " + a[1].text);
  Input::setButton(a[0].text, a[1].text == "down");
}

void aim(ScenarioContext& c, const Args& a) {
  need(a, 1, "aim TARGET");
  player(c).lookAt(aimPoint(c.object(a[0].text)));
}

void teleport(ScenarioContext& c, const Args& a) {
  need(a, 4, "teleport TARGET X Y Z");
  Object& o = c.object(a[0].text);
  // Scripts give world coordinates while objects stand in scene coordinates. Every place read from
  // a script passes through fromWorld, and levelPlace goes the other way for messages. The place
  // starts at argument 1, after the target.
  const Vec3 to = WorldOrigin::fromWorld(c.place(a, 1));
  // The player moves through its controller, which also clears the controller's velocity, so a
  // fall begun before the jump does not go on after it.
  if (auto* controller = o.getComponent<FirstPersonController>()) {
    controller->teleport(to);
    return;
  }
  o.setPosition(to);
  // A body would otherwise carry its old speed into the new place.
  if (auto* body = o.getComponent<Rigidbody>()) body->setVelocity({});
}

// In the world's own coordinates, as the script gives places.
std::string levelPlace(Vec3 scenePlace) {
  const WorldPlace p = WorldOrigin::toWorld(scenePlace);
  char text[48];
  std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.x, p.z);
  return text;
}

// Walks frame by frame, as the player's own keys and mouse would, until the
// player stands at the target or the time is up.
void walkTo(ScenarioContext& c, const Args& a) {
  if (a.empty() || a.size() > 2) throw ScenarioError("usage: walk-to TARGET [SECONDS]");
  Object& target = c.object(a[0].text);
  // Kept as the script wrote it, for the failure message.
  const std::string limitText = a.size() > 1 ? a[1].text : "30";
  const float limit = a.size() > 1 ? c.seconds(a[1]) : 30.0f;
  // Written as a negation so that a NaN limit is refused too.
  if (!(limit > 0)) throw ScenarioError("walk-to needs more than 0 s");
  FirstPersonController& walker = player(c);
  PathWalker path(walker, target);
  const int frames = ScenarioContext::framesFor(limit, c.defaultDt);
  // Steers first and checks the time afterwards, so an arrival on the last frame still counts.
  // With frames at 3, the loop runs three frames and calls steer() four times.
  for (int frame = 0;; ++frame) {
    const PathWalker::State state = path.steer();
    if (state == PathWalker::State::Arrived) return;
    const std::string where = "the player at " + levelPlace(walker.object().position());
    if (state == PathWalker::State::NoPath)
      c.fail("a walk over the navigation mesh to " + a[0].text, "none from " + where);
    if (frame >= frames) {
      path.stop();
      c.fail("to reach " + a[0].text + " within " + limitText + " s",
             where + ", " + std::to_string(path.distanceLeft()) + " m short");
    }
    // One frame at a time, so that each steer() starts from where the last frame really left the
    // player.
    c.runFrames(1, c.defaultDt);
  }
}

// Initialising this constant registers the commands as a side effect, so no other code has to name
// these functions. The returned true only gives the constant a value.
const bool registered = [] {
  ScenarioRunner::addCommand("input", input);
  ScenarioRunner::addCommand("button", button);
  ScenarioRunner::addCommand("aim", aim);
  ScenarioRunner::addCommand("look-at", [](ScenarioContext& c, const Args& a) {
    need(a, 3, "look-at X Y Z");
    player(c).lookAt(WorldOrigin::fromWorld(c.place(a, 0)));
  });
  ScenarioRunner::addCommand("use", [](ScenarioContext& c, const Args& a) {
    need(a, 0, "use");
    // Calls the controller directly instead of pressing a key. The target is worked out from the
    // view at that moment, so an aim or look-at before it decides what is used; in a car it does
    // nothing.
    player(c).use();
  });
  ScenarioRunner::addCommand("select-weapon", [](ScenarioContext& c, const Args& a) {
    need(a, 1, "select-weapon N");
    hands(c).switchToSlot(c.integer(a[0]));
  });
  ScenarioRunner::addCommand("fire", [](ScenarioContext& c, const Args& a) {
    need(a, 0, "fire");
    hands(c).fire();
  });
  ScenarioRunner::addCommand("teleport", teleport);
  ScenarioRunner::addCommand("walk-to", walkTo);
  ScenarioRunner::addCommand("throttle", [](ScenarioContext& c, const Args& a) {
    need(a, 1, "throttle VALUE");
    // Set on the vehicle itself, not through an Input axis as the input command does; steer works
    // the same way.
    car(c).throttle = c.axis(a[0]);
  });
  ScenarioRunner::addCommand("steer", [](ScenarioContext& c, const Args& a) {
    need(a, 1, "steer VALUE");
    car(c).steer = c.axis(a[0]);
  });
  return true;
}();

}  // namespace

}  // namespace dl
