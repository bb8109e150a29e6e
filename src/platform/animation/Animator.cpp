/*
 * Runs one state at a time: update settles which state is current, moves its clock on, sends the
 * events that have fallen due, and last poses the model. A state begins in enter, which restarts
 * the clock, sorts the events and counts the entry. An event's receiver may call back into the
 * animator, so after each message the code checks that the state it was working on is still
 * current.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/StableSort.h"

namespace dl {

namespace {
// Frame times add up in floats; an event at 1 s must fire after sixty frames of 1/60 s.
constexpr double kSlack = 1e-5;
}  // namespace

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

size_t Animator::indexOf(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return i;
  return kNone;
}

std::string Animator::currentState() const { return current_ == kNone ? "" : states[current_].name; }

bool Animator::play(const std::string& stateName) {
  size_t i = indexOf(stateName);
  if (i == kNone) {
    Log::write(object().path() + " has no animator state " + stateName);
    return false;
  }
  enter(i);
  return true;
}

// The scene's states are checked once, before the first update.
void Animator::start() {
  std::set<std::string> seen;
  for (const AnimatorState& s : states) {
    // indexOf stops at the first of two, so play and defaultState cannot reach the second; its
    // flags still can.
    if (!seen.insert(s.name).second) Log::write(object().path() + ": animator state " + s.name + " is listed twice");
    if (s.length < 0) Log::write(object().path() + ": animator state " + s.name + " has a negative length");
  }
  if (!defaultState.empty() && indexOf(defaultState) == kNone)
    Log::write(object().path() + " has no animator state " + defaultState + " to start in");
  bindModel();
}

// A state that plays a clip of the model lasts as long as the clip.
void Animator::bindModel() {
  if (!model) return;
  pose_.bind(object(), *model);
  for (AnimatorState& s : states) {
    if (s.clip.empty()) continue;
    if (const ModelAnimation* a = model->animation(s.clip)) s.length = a->duration;
    else Log::write(object().path() + ": animator state " + s.name + " plays " + s.clip + ", which " + model->name + " lacks");
  }
}

void Animator::pose() {
  if (!pose_.model() || current_ == kNone) return;
  if (const ModelAnimation* a = pose_.model()->animation(states[current_].clip))
    pose_.apply(*a, static_cast<float>(std::min(time_, static_cast<double>(a->duration))));
}

void Animator::update() {
  if (current_ >= states.size()) current_ = kNone;  // code may have replaced the states
  if (current_ == kNone) {
    size_t first = defaultState.empty() ? 0 : indexOf(defaultState);
    // kNone is larger than any index, so this one test covers an empty list and an unknown
    // default; the next update tries again.
    if (first >= states.size()) return;
    enter(first);
  }
  // A state entered here gets this frame's time too, while one entered by an event stays at 0
  // until the next update.
  followFlags();
  advance(Time::deltaTime());
  pose();
}

void Animator::onDisable() {
  if (keepStateOnDisable) return;
  bools_.clear();
  current_ = kNone;
}

bool Animator::holds(const AnimatorState& s) const {
  if (s.when.empty()) return false;
  for (auto& [flag, value] : s.when)
    if (getBool(flag) != value) return false;
  return true;
}

void Animator::followFlags() {
  // With both open and close set, a door in Opening stays there, though Closing holds as well.
  if (holds(states[current_])) return;
  for (size_t i = 0; i < states.size(); ++i)
    if (i != current_ && holds(states[i])) {
      enter(i);
      return;
    }
}

void Animator::enter(size_t index) {
  current_ = index;
  time_ = 0;
  complete_ = false;
  nextEvent_ = 0;
  ++entries_;
  const auto& events = states[index].events;
  order_.resize(events.size());
  std::iota(order_.begin(), order_.end(), size_t{0});
  stableSort(order_, [&](size_t a, size_t b) { return events[a].time < events[b].time; });
}

// Fires the current state's events due by `t`; false if one of them moved the
// animator to another state (or restarted this one), whose events are not ours.
bool Animator::fireUpTo(double t) {
  unsigned entry = entries_;
  while (nextEvent_ < order_.size()) {
    const AnimationEvent& e = states[current_].events[order_[nextEvent_]];
    if (e.time > t + kSlack) break;
    // Moved on before the message: if the receiver enters a state, nextEvent_ is back at 0, and
    // adding one afterwards would skip that state's first event.
    ++nextEvent_;
    std::string name = states[current_].name;
    if (!object().sendMessage(e.operation, e.argument))
      Log::write("Animation event " + e.operation + " of state " + name + " on " + object().path() +
                 " has no receiver");
    // Disabling clears current_ without counting an entry, so it needs its own test.
    if (entry != entries_ || current_ == kNone) return false;
  }
  return true;
}

void Animator::advance(double dt) {
  if (complete_) return;
  time_ += dt;
  for (;;) {
    const AnimatorState& s = states[current_];
    bool ended = time_ + kSlack >= s.length;
    bool looping = s.loop && s.length > 0;
    if (!fireUpTo(ended && !looping ? std::numeric_limits<double>::infinity() : time_)) return;
    if (!ended) return;
    if (!looping) {
      time_ = s.length;
      complete_ = true;
      return;
    }
    // A long frame may span cycles: with length 1 and time 2.5 the passes run at 2.5, 1.5 and 0.5,
    // so an event at 0.2 fires three times and one at 0.8 twice. The max is for a cycle ended up
    // to kSlack early, where the difference is just below 0.
    time_ = std::max(0.0, time_ - s.length);
    nextEvent_ = 0;
  }
}

DL_COMPONENT(Animator) {
  cls.field("states", &Animator::states)
      .field("defaultState", &Animator::defaultState)
      .field("keepStateOnDisable", &Animator::keepStateOnDisable)
      .field("model", &Animator::model);
}

}  // namespace dl
