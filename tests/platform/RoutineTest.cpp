/*
 * Runs coroutines owned by a component through whole frames and checks when each one resumes,
 * stops or loses its frame. The fixture loads a scene with one probe, whose routines raise shared
 * counters or write to the same record that FrameGuard writes to. A test starts a routine, which
 * runs up to its first wait at once, then advances frames and compares. The counters tell how
 * often a body ran, the guard's record that its frame is gone, and the scheduler's routine count
 * that no entry is left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

// Records when a routine's frame is destroyed, proving nothing can resume it.
struct FrameGuard {
  std::string name;
  // Runs when the body ends or throws, and also when a suspended frame is destroyed. The guard is
  // built in place and not copied, so a frame leaves exactly one line.
  ~FrameGuard() { record(name + " frame destroyed"); }
};

class ProbeRoutines : public Component {
 public:
  int steps = 0;
  int childSteps = 0;
  bool gate = false;
  // Set by the test from startRoutine's result. The first step runs before that call returns, so a
  // routine may use this only after its first wait.
  RoutineHandle self;

  void update() override { record("update"); }
  void Mark() { record("delayed call"); }

  // Counts once at the start and once for each resume, so n frames give n + 1 steps.
  Routine everyFrame() {
    FrameGuard guard{"everyFrame"};
    for (;;) {
      ++steps;
      co_await WaitFrame{};
    }
  }
  Routine everySeconds(float seconds) {
    FrameGuard guard{"everySeconds"};
    for (;;) {
      ++steps;
      co_await WaitSeconds{seconds};
    }
  }
  Routine afterSeconds(float seconds) {
    co_await WaitSeconds{seconds};
    ++steps;
  }
  Routine recordEveryFrame() {
    for (;;) {
      // Waiting before recording keeps the start itself out of the record: n frames give n lines.
      co_await WaitFrame{};
      record("frame routine");
    }
  }
  Routine recordEveryEndOfFrame() {
    for (;;) {
      co_await WaitEndOfFrame{};
      record("end of frame");
    }
  }
  Routine untilGateOpens() {
    // The lambda captures this, not a copy of gate, so a change made between frames is seen at the
    // next check.
    co_await WaitUntil{[this] { return gate; }};
    ++steps;
  }
  Routine stopsItselfOnSecondStep() {
    FrameGuard guard{"stopsItself"};
    ++steps;
    co_await WaitFrame{};
    ++steps;
    // The body is still running here and carries on after the call, so its frame must last until
    // the wait below. The step after that wait must not run.
    stopRoutine(self);
    co_await WaitFrame{};
    ++steps;
  }
  Routine startsAChild() {
    // This wait moves startRoutine into the scheduler's pass, so the child is added while the pass
    // is under way.
    co_await WaitFrame{};
    startRoutine(child());
  }
  Routine child() {
    ++childSteps;
    co_await WaitFrame{};
    ++childSteps;
  }
  Routine hidesItsObjectOnSecondStep() {
    FrameGuard guard{"hides"};
    co_await WaitFrame{};
    object().setActive(false);
    ++steps;  // runs: a routine ends at its next wait
    co_await WaitFrame{};
    ++steps;
  }
  Routine startsAChildThatHidesTheObject() {
    FrameGuard guard{"outer"};
    co_await WaitFrame{};
    // The child's first step runs inside this call, so the object is already inactive when the
    // parent goes on to count its step.
    startRoutine(hidesAtOnce());
    ++steps;
    co_await WaitFrame{};
    ++steps;
  }
  Routine hidesAtOnce() {
    object().setActive(false);
    co_await WaitFrame{};
    ++childSteps;
  }
  Routine failsOnSecondStep() {
    ++steps;
    // Puts the throw in a resumed step, so it reaches the scheduler's pass and not the caller of
    // startRoutine.
    co_await WaitFrame{};
    throw std::runtime_error("the pump jammed");
  }
};

// Binds the method to the text name that invoke("Mark", 0) passes.
DL_COMPONENT(ProbeRoutines) { cls.op("Mark", &ProbeRoutines::Mark); }

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Runner sits below Parent so that a test can also deactivate it through its ancestor.
    startEngine(R"({"objects": [{"name": "Parent", "children": [
      {"name": "Runner", "components": [{"type": "ProbeRoutines"}]}]}]})");
    probe = component<ProbeRoutines>("/Parent/Runner");
  }
  ProbeRoutines* probe = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
  probe->startRoutine(probe->everyFrame());
  EXPECT_EQ(probe->steps, 1);
}

TEST_F(RoutineTest, ShortWaitAtSixtyFramesPerSecondResumesOncePerFrame) {
  probe->startRoutine(probe->everySeconds(0.001f));
  runFrames(60);
  // The first step plus 60 resumes. The 0.001 s wait is over many times within a frame, yet the
  // time left over must not buy extra steps.
  EXPECT_EQ(probe->steps, 61);
}

TEST_F(RoutineTest, WaitFrameResumesOncePerFrameAndKeepsItsPaceWhenTimeIsSlowed) {
  probe->startRoutine(probe->everyFrame());
  runFrames(5);
  engine().setTimeScale(0.001f);
  runFrames(5);
  // 1 + 5 + 5: the five slowed frames count in full, because WaitFrame follows frames and not game
  // time.
  EXPECT_EQ(probe->steps, 11);
}

struct WaitCase {
  float timeScale;
  float dt;
  int framesShort;  // frames that stay short of the wait
  int framesPast;   // further frames that get past it
};

class ThreeSecondWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ThreeSecondWaitTest, ResumesOnlyAfterThreeSecondsOfGameTime) {
  engine().setTimeScale(GetParam().timeScale);
  probe->startRoutine(probe->afterSeconds(3));
  runFrames(GetParam().framesShort, GetParam().dt);
  EXPECT_EQ(probe->steps, 0);
  runFrames(GetParam().framesPast, GetParam().dt);
  EXPECT_EQ(probe->steps, 1);
}

// At 60 frames per second, 179 frames make 2.98 s and 181 make 3.02 s. At scale 0.001 with 1 s
// frames, 2990 make 2.99 s and 3010 make 3.01 s. The counts step over exactly 3 s, where float
// rounding would decide.
INSTANTIATE_TEST_SUITE_P(TimeScales, ThreeSecondWaitTest,
                         ::testing::Values(WaitCase{1, 1.0f / 60.0f, 179, 2},
                                           // paused: 3 s of game time take 3000 s of real time
                                           WaitCase{0.001f, 1.0f, 2990, 20}));

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameItsConditionHolds) {
  probe->startRoutine(probe->untilGateOpens());
  runFrames(3);
  EXPECT_EQ(probe->steps, 0);
  probe->gate = true;
  runFrames(1);
  EXPECT_EQ(probe->steps, 1);
}

TEST_F(RoutineTest, FrameRunsUpdatesThenRoutinesThenDelayedCallsThenEndOfFrameWaits) {
  // Started before the frame routine although it must record after it, so the order checked comes
  // from the frame's phases and not from the order of starting.
  probe->startRoutine(probe->recordEveryEndOfFrame());
  probe->startRoutine(probe->recordEveryFrame());
  probe->invoke("Mark", 0);
  runFrames(1);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"update", "frame routine", "delayed call", "end of frame"}));
  runFrames(4);
  EXPECT_EQ(countRecorded("end of frame"), 5);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
  RoutineHandle stopped = probe->startRoutine(probe->everyFrame());
  probe->startRoutine(probe->recordEveryFrame());
  ASSERT_TRUE(stopped);
  runFrames(2);
  probe->stopRoutine(stopped);
  // Checked before another frame runs: the frame of a suspended routine is gone once stopRoutine
  // returns.
  EXPECT_EQ(countRecorded("everyFrame frame destroyed"), 1);
  runFrames(3);
  EXPECT_EQ(probe->steps, 3);
  EXPECT_EQ(countRecorded("frame routine"), 5);
}

TEST_F(RoutineTest, DisablingOneOwnerLeavesAnotherOwnersRoutinesRunning) {
  Object* other = engine().createObject("Other");
  auto* second = other->addComponent<ProbeRoutines>();
  probe->startRoutine(probe->afterSeconds(0));  // ends on its own first
  probe->startRoutine(probe->everyFrame());
  second->startRoutine(second->recordEveryFrame());
  RoutineHandle kept = second->startRoutine(second->everySeconds(0.001f));
  runFrames(2);
  probe->setEnabled(false);
  runFrames(2);
  EXPECT_EQ(countRecorded("everyFrame frame destroyed"), 1);
  EXPECT_EQ(countRecorded("frame routine"), 4);
  EXPECT_EQ(second->steps, 5);
  EXPECT_EQ(engine().scheduler().routineCount(), 2u);
  // The handle was taken before two other routines ended, and must still name the same routine
  // afterwards.
  second->stopRoutine(kept);
  EXPECT_EQ(countRecorded("everySeconds frame destroyed"), 1);
}

TEST_F(RoutineTest, RoutineCanStopItselfFromInside) {
  probe->self = probe->startRoutine(probe->stopsItselfOnSecondStep());
  runFrames(3);
  EXPECT_EQ(probe->steps, 2);
  EXPECT_EQ(countRecorded("stopsItself frame destroyed"), 1);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  probe->startRoutine(probe->hidesItsObjectOnSecondStep());
  runFrames(3);
  EXPECT_EQ(probe->steps, 1);
  EXPECT_EQ(countRecorded("hides frame destroyed"), 1);
}

TEST_F(RoutineTest, ChildRoutineThatDeactivatesTheObjectEndsItsParentRoutineToo) {
  probe->startRoutine(probe->startsAChildThatHidesTheObject());
  runFrames(3);
  EXPECT_EQ(probe->steps, 1) << "the parent finishes its step, then ends at its wait";
  EXPECT_EQ(probe->childSteps, 0);
  EXPECT_EQ(countRecorded("outer frame destroyed"), 1);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineStartedDuringThePassWaitsForTheNextPass) {
  probe->startRoutine(probe->startsAChild());
  runFrames(1);
  // A pass that also reached entries added during it would already give 2 here.
  EXPECT_EQ(probe->childSteps, 1) << "its first step runs at once, its wait not before the next frame";
  runFrames(1);
  EXPECT_EQ(probe->childSteps, 2);
}

TEST_F(RoutineTest, RoutineThatThrowsEndsWithALogLineAndTheGameGoesOn) {
  probe->startRoutine(probe->failsOnSecondStep());
  probe->startRoutine(probe->everyFrame());
  runFrames(3);
  EXPECT_TRUE(logged("the pump jammed"));
  // Both routines share the counter: one first step each, then three resumes of everyFrame. It was
  // started after the failing routine, so the rest of the pass survives the throw.
  EXPECT_EQ(probe->steps, 1 + 1 + 3);
  EXPECT_EQ(engine().scheduler().routineCount(), 1u);
}

TEST_F(RoutineTest, InactiveComponentStartsNoRoutine) {
  probe->setEnabled(false);
  EXPECT_FALSE(probe->startRoutine(probe->everyFrame()));
  runFrames(2);
  // Not even the first step ran, neither when the coroutine was made nor when startRoutine turned
  // it down.
  EXPECT_EQ(probe->steps, 0);
}

struct OwnerStop {
  const char* name;
  // May leave runner to be destroyed at the end of a frame, so the test doesn't use that reference
  // after the next frames.
  std::function<void(Engine&, Object& runner)> stop;
};

class RoutineOwnerStopTest : public RoutineTest, public ::testing::WithParamInterface<OwnerStop> {};

TEST_P(RoutineOwnerStopTest, RoutinesEndWithTheirOwnerAndAreNeverResumed) {
  probe->startRoutine(probe->everyFrame());
  probe->startRoutine(probe->everySeconds(0.001f));
  runFrames(2);
  Object& runner = probe->object();
  GetParam().stop(engine(), runner);
  runFrames(2);  // a destroyed owner goes at the end of the first, its entries at the next pass
  EXPECT_EQ(countRecorded("everyFrame frame destroyed"), 1);
  EXPECT_EQ(countRecorded("everySeconds frame destroyed"), 1);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);

  // Looked up anew by path, since the runner may be gone. Inactive objects are found too, so the
  // three other ways go on to the revival below.
  Object* again = find("/Parent/Runner");
  if (!again) return;  // destroyed: nothing can come back
  int steps = probe->steps;
  // Object, parent and component are all switched on, whichever of them was off, so one body
  // serves each way of stopping.
  again->setActive(true);
  find("/Parent")->setActive(true);
  probe->setEnabled(true);
  runFrames(3);
  EXPECT_EQ(probe->steps, steps) << "coming back to life does not resume old routines";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineOwnerStopTest,
    ::testing::Values(OwnerStop{"DeactivateObject", [](Engine&, Object& o) { o.setActive(false); }},
                      OwnerStop{"DeactivateParent", [](Engine&, Object& o) { o.parent()->setActive(false); }},
                      OwnerStop{"DisableComponent",
                                [](Engine&, Object& o) { o.getComponent<ProbeRoutines>()->setEnabled(false); }},
                      OwnerStop{"DestroyObject", [](Engine& e, Object& o) { e.destroy(&o); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::test
