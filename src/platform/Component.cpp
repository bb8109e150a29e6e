/*
 * Tracks whether a component is live and forwards its timed work to the engine's scheduler.
 * Enabling hands over to the engine, while disabling goes through endLive. Routines start only on
 * a live component, whereas delayed calls are scheduled without that check.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Reflection.h"

namespace dl {

bool Component::isActiveAndEnabled() const { return live_; }

const ClassInfo* Component::classInfo() const { return Reflection::of(*this); }

// On an object that is inactive or not in a loaded scene only the flag changes, and no hook runs
// from here.
void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  bool objectLive = object_ && object_->scene() && object_->scene()->loaded() && object_->activeInHierarchy();
  if (!objectLive) return;
  if (enabled) {
    Engine::current().componentWentLive(*this);
  } else if (live_) {
    endLive();
  }
}

void Component::endLive() {
  // Cleared before onDisable runs, so a routine started from that hook is refused and cannot
  // outlive the stop below.
  live_ = false;
  if (Engine::exists()) Engine::current().liveSetChanged();
  stopAllRoutines();
  onDisable();
}

RoutineHandle Component::startRoutine(Routine routine) {
  if (!live_) return {};  // an inactive component runs no routines
  return Engine::current().scheduler().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { Engine::current().scheduler().stop(handle); }

void Component::stopAllRoutines() {
  if (Engine::exists()) Engine::current().scheduler().stopAll(*this);
}

void Component::invoke(const std::string& operation, float delay) {
  Engine& e = Engine::current();
  // The -1 stands where invokeRepeating passes its period, as this call runs once.
  e.scheduler().invoke(*this, operation, e.time() + delay, -1);
}

void Component::invokeRepeating(const std::string& operation, float firstDelay, float period) {
  Engine& e = Engine::current();
  e.scheduler().invoke(*this, operation, e.time() + firstDelay, period);
}

void Component::cancelInvoke(const std::string& operation) {
  Engine::current().scheduler().cancelInvoke(*this, &operation);
}

void Component::cancelInvoke() { Engine::current().scheduler().cancelInvoke(*this, nullptr); }

bool Component::isInvoking(const std::string& operation) const {
  return Engine::current().scheduler().isInvoking(*this, operation);
}

}  // namespace dl
