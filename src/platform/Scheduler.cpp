#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Reflection.h"

namespace dl {

Scheduler::~Scheduler() {
  for (auto& e : routines_)
    if (e.frame) e.frame.destroy();
}

// Resumes one routine. Resuming may start other routines, which grows the list,
// so the entry is found again by index afterwards.
inline void Scheduler::step(size_t index) {
  uint64_t outer = running_;
  running_ = routines_[index].id;
  routines_[index].running = true;
  Routine::Handle h = routines_[index].frame;
  h.resume();
  running_ = outer;
  Entry& e = routines_[index];
  e.running = false;
  e.setIn = frame_;
  if (h.done() || e.dead) {
    kill(e);
  } else if (h.promise().wait.kind == RoutineWait::Kind::EndOfFrame) {
    endOfFrameWaits_ = true;
  }
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  h.promise().gameTime = gameTime_;
  uint64_t id = nextId_++;
  routines_.push_back({id, &owner, Ref<Component>(&owner), h, frame_, false, false});
  owner.routineIds_.push_back(id);
  // Only a sweep moves entries, and none runs before this returns.
  size_t index = routines_.size() - 1;
  step(index);
  return routines_[index].dead ? RoutineHandle{} : RoutineHandle{id};
}

void Scheduler::kill(Entry& e) {
  e.dead = true;
  anyEnded_ = true;
  if (Component* owner = e.ownerRef.get()) std::erase(owner->routineIds_, e.id);
  // A routine cannot destroy its own frame while it runs, nor while a routine it
  // started runs: that waits until it suspends.
  if (e.frame && !e.running) {
    e.frame.destroy();
    e.frame = {};
  }
}

// Entries stay in the order they started, which is the order of their ids.
Scheduler::Entry* Scheduler::find(uint64_t id) {
  auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                             [](const Entry& e, uint64_t wanted) { return e.id < wanted; });
  return it != routines_.end() && it->id == id ? &*it : nullptr;
}

void Scheduler::stop(RoutineHandle handle) {
  if (Entry* e = find(handle.id); e && !e->dead) kill(*e);
}

// Only the owner's own routines are looked up, so a scene of many components
// that each run routines ends in time that grows with their number, not its square.
void Scheduler::stopAll(Component& owner) {
  std::vector<uint64_t> ids = std::move(owner.routineIds_);
  owner.routineIds_.clear();
  for (uint64_t id : ids)
    if (Entry* e = find(id); e && e->owner == &owner && !e->dead) kill(*e);
}

bool Scheduler::ready(Entry& e, double now) {
  if (e.dead || e.setIn >= frame_) return false;
  if (!e.ownerRef) {
    kill(e);  // its owner went without stopping it
    return false;
  }
  const RoutineWait& w = e.frame.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame: return true;
    case RoutineWait::Kind::Seconds: return now >= w.until;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
    case RoutineWait::Kind::EndOfFrame: return false;
  }
  return false;
}

void Scheduler::runRoutines(double now) {
  // The count is taken once, so routines started during the pass are not visited.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i)
    if (ready(routines_[i], now)) step(i);
  sweep();
}

void Scheduler::runEndOfFrame() {
  if (!endOfFrameWaits_) return;
  endOfFrameWaits_ = false;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = routines_[i];
    if (!e.dead && e.ownerRef && e.frame.promise().wait.kind == RoutineWait::Kind::EndOfFrame) {
      e.frame.promise().wait.set(RoutineWait::Kind::None);
      step(i);
    }
  }
  sweep();
}

void Scheduler::sweep() {
  if (running_ || !anyEnded_) return;
  anyEnded_ = false;
  for (auto& e : routines_)
    if (!e.ownerRef && !e.dead) kill(e);
  for (auto& e : routines_)
    if (e.dead && e.frame) {
      e.frame.destroy();
      e.frame = {};
    }
  std::erase_if(routines_, [](const Entry& e) { return e.dead; });
  std::erase_if(calls_, [](const Call& c) { return c.dead || !c.owner; });
}

void Scheduler::endCall(Call& c) {
  c.dead = true;
  anyEnded_ = true;
}

void Scheduler::invoke(Component& owner, const std::string& operation, double due, double period) {
  calls_.push_back({Ref<Component>(&owner), operation, due, period, frame_, false});
}

void Scheduler::cancelInvoke(const Component& owner, const std::string* operation) {
  for (auto& c : calls_)
    if (c.owner.get() == &owner && (!operation || c.operation == *operation)) endCall(c);
}

bool Scheduler::isInvoking(const Component& owner, const std::string& operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.dead && c.owner.get() == &owner && c.operation == operation;
  });
}

void Scheduler::runDelayedCalls(double now) {
  size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].dead || calls_[i].setIn >= frame_ || now < calls_[i].due) continue;
    Component* owner = calls_[i].owner.get();
    if (!owner) {
      endCall(calls_[i]);  // its owner is gone
      continue;
    }
    std::string operation = calls_[i].operation;
    if (calls_[i].period < 0) {
      endCall(calls_[i]);
    } else {
      calls_[i].due = std::max(calls_[i].due + calls_[i].period, calls_[i].period > 0 ? 0.0 : now);
      calls_[i].setIn = frame_;
    }
    if (Reflection::call(*owner, operation, {}) == CallResult::NoOperation)
      Log::write("A delayed call names " + operation + ", which its component does not have");
  }
  sweep();
}

}  // namespace dl
