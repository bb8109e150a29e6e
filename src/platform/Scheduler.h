#pragma once
// Runs timed routines and delayed calls for the engine's frame loop. Everything
// added during a pass waits for the next pass.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace dl {

class Component;

class Scheduler {
 public:
  /// `gameTime` is the clock that timed waits count on (the engine's game time).
  explicit Scheduler(const double& gameTime) : gameTime_(&gameTime) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(Component& owner);
  size_t routineCount() const { return routines_.size(); }

  void invoke(Component& owner, const std::string& operation, double due, double period);
  void cancelInvoke(const Component& owner, const std::string* operation);
  bool isInvoking(const Component& owner, const std::string& operation) const;

  /// The frame counter: a wait or call set during frame F completes at the earliest in frame F + 1.
  void beginFrame(uint64_t frame) { frame_ = frame; }

  /// Resumes the routines whose waits are over (not those waiting for the frame's end).
  void runRoutines(double now);
  /// Resumes the routines waiting for the end of the frame.
  void runEndOfFrame();
  /// Fires the delayed calls that are due.
  void runDelayedCalls(double now);

 private:
  struct Entry {
    uint64_t id;
    Component* owner;
    Ref<Component> ownerRef;
    Routine::Handle frame;
    uint64_t setIn = 0;  // frame in which the current wait was set
    bool dead = false;
    bool running = false;  // on the resume stack: a routine may start another that stops it
  };
  struct Call {
    Ref<Component> owner;
    std::string operation;
    double due;
    double period;  // < 0: once
    uint64_t setIn = 0;
    bool dead = false;
  };
  void step(size_t index);
  void kill(Entry& e);
  Entry* find(uint64_t id);
  void sweep();
  bool ready(Entry& e, double now);
  void endCall(Call& c);

  const double* gameTime_;
  uint64_t frame_ = 0;
  uint64_t nextId_ = 1;
  uint64_t running_ = 0;
  // Passes that would find nothing are skipped: the sweep until something ended,
  // the end-of-frame pass until a routine waits for it.
  bool anyEnded_ = false;
  bool endOfFrameWaits_ = false;
  std::vector<Entry> routines_;
  std::vector<Call> calls_;
};

}  // namespace dl
