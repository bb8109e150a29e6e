/*
 * Runs an Animator on a door built from JSON through fixed frames and checks its current state,
 * its completion and the calls its events send. SetUp starts the engine and runs one frame; the
 * tests then change flags or call play and count frames to reach an exact moment. A ProbeReceiver
 * on the same object records the event calls in the order they arrive.
 */
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/ui/ProbeReceiver.h"

namespace dl::test {
namespace {

// A car door: opening and closing take 0.5 s each; the opening creaks at 0.25 s
// and both report their end, as the car doors expect.
constexpr const char* kDoor = R"({"objects": [{"name": "Door", "components": [
  {"type": "ProbeReceiver"},
  {"type": "Animator", "states": [
    {"name": "Closed"},
    {"name": "Opening", "length": 0.5, "when": {"open": true, "close": false}, "events": [
      {"time": 0.5, "operation": "TakeText", "argument": "opened"},
      {"time": 0.25, "operation": "TakeNumber", "argument": 25}]},
    {"name": "Closing", "length": 0.5, "when": {"close": true}, "events": [
      {"time": 0.5, "operation": "TakeText", "argument": "closed"}]},
    {"name": "Blink", "length": 0.2, "loop": true, "events": [{"time": 0.1, "operation": "Tap"}]},
    {"name": "Vanish", "length": 0.2, "events": [
      {"time": 0, "operation": "Deactivate"}, {"time": 0, "operation": "Tap"}]}]}]}]})";

class AnimatorTest : public EngineTest {
 protected:
  // The event times are whole multiples of this step: 0.1 s is 2 frames, 0.25 s is 5 and 0.5 s is
  // 10.
  static constexpr float kStep = 0.05f;

  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kDoor);
    anim = component<Animator>("/Door");
    // This frame lets the animator enter Closed before a test begins.
    runFrames(1, kStep);
  }
  void open() {
    anim->setBool("open", true);
    anim->setBool("close", false);
  }
  // Opening wants close to be false, so setting close is enough to rule it out as well as to
  // select Closing.
  void close() {
    anim->setBool("open", false);
    anim->setBool("close", true);
  }
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ItStartsInTheFirstStateAndUnsetFlagsReadFalse) {
  EXPECT_EQ(anim->currentState(), "Closed");
  EXPECT_FALSE(anim->getBool("open"));
  anim->setBool("open", true);
  EXPECT_TRUE(anim->getBool("open"));
}

TEST_F(AnimatorTest, EventsFireAtTheirTimesInTimeOrderAndTheEndEventWhenTheStateCompletes) {
  // The frame that enters Opening also advances it, so 10 frames reach 0.5 s. The scene lists the
  // end event before the creak, yet the creak must be recorded first.
  open();
  runFrames(4, kStep);  // 0.2 s into Opening
  EXPECT_EQ(anim->currentState(), "Opening");
  EXPECT_TRUE(recordedCalls().empty());
  runFrames(1, kStep);  // 0.25 s
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Door:TakeNumber(25)"}));
  runFrames(4, kStep);  // 0.45 s
  EXPECT_FALSE(anim->isComplete());
  runFrames(1, kStep);  // 0.5 s
  EXPECT_TRUE(anim->isComplete());
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Door:TakeNumber(25)", "Door:TakeText(opened)"}));
  // A finished state that does not loop stays current, and its events do not fire again.
  runFrames(20, kStep);
  EXPECT_EQ(recordedCalls().size(), 2u);
  EXPECT_EQ(anim->currentState(), "Opening");
}

TEST_F(AnimatorTest, SettingTheSameFlagsAgainDoesNotReplayTheState) {
  open();
  runFrames(6, kStep);
  // At 0.3 s the creak has already sounded. A restart here would pass 0.25 s again within the next
  // 10 frames and count it twice.
  open();
  runFrames(10, kStep);
  EXPECT_EQ(countRecorded("Door:TakeNumber(25)"), 1);
  EXPECT_EQ(countRecorded("Door:TakeText(opened)"), 1);
}

TEST_F(AnimatorTest, ChangingTheFlagsMidwayInterruptsTheStateWithoutItsRemainingEvents) {
  open();
  runFrames(3, kStep);
  // Only 0.15 s have passed, so both Opening events are still ahead and neither may show up in the
  // record.
  close();
  runFrames(20, kStep);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Door:TakeText(closed)"}));
  EXPECT_EQ(anim->currentState(), "Closing");
}

TEST_F(AnimatorTest, TheStateStaysWhenNoOtherStatesFlagsHold) {
  open();
  runFrames(12, kStep);
  // Closed lists no flags. Such a state does not count as holding, or the door would jump back to
  // it here.
  anim->setBool("open", false);  // Opening no longer holds, nothing else does
  runFrames(5, kStep);
  EXPECT_EQ(anim->currentState(), "Opening");
  EXPECT_EQ(countRecorded("Door:TakeText(opened)"), 1);
}

TEST_F(AnimatorTest, ALoopingStateFiresItsEventsOnEveryCycle) {
  ASSERT_TRUE(anim->play("Blink"));
  // The taps fall at 0.1, 0.3, 0.5, 0.7 and 0.9 s. A looping state never reports completion in
  // that time.
  runFrames(20, kStep);  // one second: five cycles of 0.2 s
  EXPECT_EQ(countRecorded("Door:Tap"), 5);
  EXPECT_FALSE(anim->isComplete());
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndAnUnknownNameChangesNothing) {
  anim->play("Closing");
  EXPECT_EQ(anim->currentState(), "Closing");
  // The failed call must leave Closing undisturbed, so its end event still comes 10 frames later.
  EXPECT_FALSE(anim->play("Ajar"));
  EXPECT_TRUE(logged("/Door has no animator state Ajar"));
  EXPECT_EQ(anim->currentState(), "Closing");
  runFrames(10, kStep);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Door:TakeText(closed)"}));
}

TEST_F(AnimatorTest, AnimationRunsInGameTime) {
  engine().setTimeScale(0.5f);
  open();
  // Each frame counts as 0.025 s here: 19 frames reach 0.475 s and the 20th reaches 0.5 s.
  runFrames(19, kStep);
  EXPECT_FALSE(anim->isComplete());
  runFrames(1, kStep);
  EXPECT_TRUE(anim->isComplete());
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndForgetsItsFlagsAndState) {
  open();
  runFrames(3, kStep);
  anim->setEnabled(false);
  runFrames(20, kStep);
  EXPECT_TRUE(recordedCalls().empty());
  anim->setEnabled(true);
  // The flag is already gone before a frame runs, so the animator settles in Closed instead of
  // going back to Opening.
  EXPECT_FALSE(anim->getBool("open"));
  runFrames(20, kStep);
  EXPECT_EQ(anim->currentState(), "Closed");
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(AnimatorTest, KeepStateOnDisableResumesWhereItStood) {
  anim->keepStateOnDisable = true;
  open();
  runFrames(3, kStep);
  anim->object().setActive(false);
  runFrames(20, kStep);
  anim->object().setActive(true);
  // The 0.15 s from before the pause plus 7 frames make 0.5 s. A restarted state would only reach
  // 0.35 s and miss its end event.
  runFrames(7, kStep);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Door:TakeNumber(25)", "Door:TakeText(opened)"}));
}

TEST_F(AnimatorTest, AnEventThatDeactivatesTheObjectEndsTheStateThere) {
  anim->play("Vanish");
  // Both events are due at time 0. Deactivate is listed first and runs first, and the Tap behind
  // it is dropped.
  runFrames(1, kStep);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Door:Deactivate"}));
  EXPECT_FALSE(anim->object().activeSelf());
  anim->object().setActive(true);
  // Deactivation cleared the state, and it stays empty until the next frame enters the first one
  // again.
  EXPECT_EQ(anim->currentState(), "");
  runFrames(1, kStep);
  EXPECT_EQ(anim->currentState(), "Closed");
}

TEST_F(AnimatorTest, AnEventWithoutReceiverIsLogged) {
  // Index 3 is Blink, whose only event is due after two frames.
  anim->states[3].events[0].operation = "Blinked";
  anim->play("Blink");
  runFrames(2, kStep);
  EXPECT_TRUE(logged("Animation event Blinked of state Blink on /Door has no receiver"));
}

// Has no scene of its own, so a test can start the engine with one that suits it.
class AnimatorSceneTest : public EngineTest {};

TEST_F(AnimatorSceneTest, TheDefaultStateIsUsedAndBadStatesAreLogged) {
  // Hidden is not the first state of Notice, so starting there proves that defaultState wins. Its
  // second entry is both a duplicate and negative in length, and each problem gets its own
  // message. Bar names a missing default and stays without a state rather than falling back to
  // Idle.
  startEngine(R"({"objects": [
    {"name": "Notice", "components": [{"type": "Animator", "defaultState": "Hidden", "states": [
      {"name": "Show", "length": 1, "when": {"animate": true}}, {"name": "Hidden"}, {"name": "Hidden", "length": -1}]}]},
    {"name": "Bar", "components": [{"type": "Animator", "defaultState": "Pulse", "states": [{"name": "Idle"}]}]}]})");
  runFrames(1);
  Animator* notice = component<Animator>("/Notice");
  EXPECT_EQ(notice->currentState(), "Hidden");
  EXPECT_TRUE(logged("/Notice: animator state Hidden is listed twice"));
  EXPECT_TRUE(logged("/Notice: animator state Hidden has a negative length"));
  EXPECT_TRUE(logged("/Bar has no animator state Pulse to start in"));
  EXPECT_EQ(component<Animator>("/Bar")->currentState(), "");
  notice->setBool("animate", true);
  runFrames(1);
  EXPECT_EQ(notice->currentState(), "Show");
}

}  // namespace
}  // namespace dl::test
