/*
 * Checks calls that a component schedules on itself by name: single, repeating, cancelled, slowed
 * and orphaned ones. SetUp starts an engine with one object carrying a probe component, and the
 * tests schedule its operations and advance time frame by frame. The probe leaves its traces both
 * in its own fields and in the fixture's record, and the latter can still be read once the
 * component is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

// Delayed calls reach these operations by name, as the game's hint and demand timers do.
class ProbeTimers : public Component {
 public:
  std::vector<double> rings;  // game time of each Ring
  int chimes = 0;

  void Ring() {
    record("ring");
    rings.push_back(Time::time());
  }
  void Chime() {
    record("chime");
    ++chimes;
  }
  void Rearm() {
    record("rearm");
    // Asks for itself again from inside the running pass. If the new call were served in that same
    // pass, the pass would never end.
    invoke("Rearm", 0);
  }
};

DL_COMPONENT(ProbeTimers) {
  // Scheduling looks operations up by these strings, so a method has to be listed here before a
  // test can invoke it.
  cls.op("Ring", &ProbeTimers::Ring).op("Chime", &ProbeTimers::Chime).op("Rearm", &ProbeTimers::Rearm);
}

class DelayedCallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [{"name": "Clock", "components": [{"type": "ProbeTimers"}]}]})");
    timers = component<ProbeTimers>("/Clock");
  }
  ProbeTimers* timers = nullptr;
};

TEST_F(DelayedCallTest, InvokeFiresOnceAfterItsDelay) {
  timers->invoke("Ring", 2);
  EXPECT_TRUE(timers->isInvoking("Ring"));
  // At sixty frames a second, 119 frames stop just short of two seconds and two more go just past.
  runFrames(119);  // 1.98 s
  EXPECT_TRUE(timers->rings.empty());
  runFrames(2);
  ASSERT_EQ(timers->rings.size(), 1u);
  EXPECT_GE(timers->rings[0], 2.0);
  EXPECT_FALSE(timers->isInvoking("Ring"));
  runFrames(180);
  EXPECT_EQ(timers->rings.size(), 1u);
}

TEST_F(DelayedCallTest, InvokeRepeatingWaitsTheFirstDelayThenEveryPeriod) {
  timers->invokeRepeating("Ring", 120, 120);
  runFrames(119, 1.0f);
  EXPECT_TRUE(timers->rings.empty());
  // Counts from the 119 frames already run, to end at 361 seconds. Frames of one whole second let
  // the ring times be compared exactly.
  runFrames(361 - 119, 1.0f);
  EXPECT_EQ(timers->rings, (std::vector<double>{120, 240, 360}));
  EXPECT_TRUE(timers->isInvoking("Ring"));
}

TEST_F(DelayedCallTest, InvokeRepeatingCanStartSoonerThanItsPeriod) {
  timers->invokeRepeating("Ring", 1, 10);
  runFrames(25, 1.0f);
  EXPECT_EQ(timers->rings, (std::vector<double>{1, 11, 21}));
}

TEST_F(DelayedCallTest, CancelInvokeByNameEndsOnlyThatOperation) {
  timers->invokeRepeating("Ring", 1, 1);
  timers->invoke("Chime", 3);
  runFrames(2, 1.0f);
  timers->cancelInvoke("Ring");
  EXPECT_FALSE(timers->isInvoking("Ring"));
  EXPECT_TRUE(timers->isInvoking("Chime"));
  runFrames(5, 1.0f);
  // Two rings came before the cancel and none may follow, while the chime due at 3 still has to
  // arrive.
  EXPECT_EQ(timers->rings.size(), 2u);
  EXPECT_EQ(timers->chimes, 1);
}

TEST_F(DelayedCallTest, CancelInvokeWithoutNameEndsEveryCallOfTheComponent) {
  timers->invokeRepeating("Ring", 1, 1);
  timers->invoke("Chime", 3);
  timers->cancelInvoke();
  runFrames(5, 1.0f);
  EXPECT_TRUE(timers->rings.empty());
  EXPECT_EQ(timers->chimes, 0);
}

TEST_F(DelayedCallTest, SlowedTimeStretchesADelayedCallAThousandfold) {
  engine().setTimeScale(0.001f);
  timers->invoke("Chime", 3);
  // Each one-second frame advances game time by 0.001, so 2990 frames stay below the delay of 3
  // and twenty more reach 3.01.
  runFrames(2990, 1.0f);  // 2.99 s of game time
  EXPECT_EQ(timers->chimes, 0);
  runFrames(20, 1.0f);
  EXPECT_EQ(timers->chimes, 1);
}

TEST_F(DelayedCallTest, DelayedCallsGoOnWhileTheComponentIsDisabled) {
  timers->invoke("Chime", 1);
  timers->setEnabled(false);
  runFrames(61);
  EXPECT_EQ(timers->chimes, 1);
}

TEST_F(DelayedCallTest, CallSetDuringThePassWaitsForTheNextPass) {
  timers->invoke("Rearm", 0);
  runFrames(3);
  // One call per pass gives exactly three in three frames.
  EXPECT_EQ(countRecorded("rearm"), 3);
}

struct Destruction {
  const char* name;
  std::function<void(Engine&, ProbeTimers&)> destroy;
};

class DestroyedOwnerTest : public DelayedCallTest, public ::testing::WithParamInterface<Destruction> {};

TEST_P(DestroyedOwnerTest, DelayedCallOfADestroyedComponentNeverFires) {
  timers->invoke("Chime", 1);
  timers->invokeRepeating("Ring", 0.5f, 0.5f);
  GetParam().destroy(engine(), *timers);
  // Lets the destruction take effect. One frame is far shorter than the half-second delay, so
  // neither call could come due before its owner is gone.
  runFrames(1);
  ASSERT_EQ(component<ProbeTimers>("/Clock"), nullptr);
  runFrames(180);
  // The timers pointer no longer refers to a living component here, so the checks use the record
  // instead of its fields.
  EXPECT_EQ(countRecorded("chime"), 0);
  EXPECT_EQ(countRecorded("ring"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DestroyedOwnerTest,
    ::testing::Values(Destruction{"DestroyObject", [](Engine& e, ProbeTimers& t) { e.destroy(&t.object()); }},
                      Destruction{"DestroyComponent", [](Engine& e, ProbeTimers& t) { e.destroy(&t); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::test
