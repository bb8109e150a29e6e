/*
 * Pins down the order in which the engine calls component hooks: on load, in each frame, and when
 * objects are switched off, moved, destroyed or reloaded. Probe components append
 * "<object>:<hook>" to the shared recordedCalls() list, and the tests compare that list with the
 * exact sequence expected. The usual pattern is to load a scene, run a frame to get the starts out
 * of the way, clear the list, make one change and run more frames. Further tests cover fixed steps
 * against game time and the record of which hooks a class has.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Registration.h"
#include "platform/EngineFixture.h"

namespace dl::test {
namespace {

// Records every lifecycle call as "<object>:<hook>"; onUpdate lets a test act from inside a frame.
class ProbeLifecycle : public Component {
 public:
  std::function<void()> onUpdate;

  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override {
    note("update");
    // Called after the note, so whatever the action causes is listed behind this object's own
    // update.
    if (onUpdate) onUpdate();
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

 private:
  // The object's name is read at the time of the call, so probes of one class can be told apart by
  // the object they sit on.
  void note(const char* hook) { record(object().name + ":" + hook); }
};

// Registers the class under its name, which lets scene text create it with "type" and lets
// Reflection::find look it up.
DL_COMPONENT(ProbeLifecycle) {}

// Picks out one object's calls in their recorded order. The colon in the prefix keeps an object
// "A" from matching one called "Adder".
std::vector<std::string> callsOf(const std::string& object) {
  std::vector<std::string> out;
  for (const std::string& c : recordedCalls())
    if (c.starts_with(object + ":")) out.push_back(c);
  return out;
}

using Calls = std::vector<std::string>;

constexpr const char* kParentAndChild = R"({"objects": [
  {"name": "A", "components": [{"type": "ProbeLifecycle"}],
   "children": [{"name": "B", "components": [{"type": "ProbeLifecycle"}]}]}]})";

// One fixed step per frame keeps the expected lists short.
constexpr float kStep = Engine::fixedDeltaTime;

class EngineLifecycleTest : public EngineTest {};

TEST_F(EngineLifecycleTest, LoadingAwakesAndEnablesParentThenChildAndTheFirstFrameStartsBeforeUpdates) {
  startEngine(kParentAndChild);
  // Loading runs these hooks at once, before any frame. A parent is both awake and enabled before
  // its child awakes.
  EXPECT_EQ(recordedCalls(), (Calls{"A:awake", "A:onEnable", "B:awake", "B:onEnable"}));

  recordedCalls().clear();
  runFrames(1, kStep);
  // Each pass goes through the whole scene before the next one begins: all starts, then all fixed
  // updates, then all updates.
  EXPECT_EQ(recordedCalls(),
            (Calls{"A:start", "B:start", "A:fixedUpdate", "B:fixedUpdate", "A:update", "B:update"}));
}

TEST_F(EngineLifecycleTest, StartRunsExactlyOnceOverManyFrames) {
  startEngine(kParentAndChild);
  runFrames(30);
  EXPECT_EQ(countRecorded("A:start"), 1);
  EXPECT_EQ(countRecorded("A:update"), 30);
  EXPECT_EQ(countRecorded("A:awake"), 1);
}

struct FixedStepCase {
  float dt;
  int frames;
  int steps;
};

// Runs a number of equal frames and counts the fixed steps that fit into the time they add up to.
class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedStepTest, FixedUpdatesFollowGameTimeInStepsOfTwentyMilliseconds) {
  startEngine(R"({"objects": [{"name": "A", "components": [{"type": "ProbeLifecycle"}]}]})");
  runFrames(GetParam().frames, GetParam().dt);
  EXPECT_EQ(countRecorded("A:fixedUpdate"), GetParam().steps);
  // Updates follow the number of frames and not the time, whatever the number of fixed steps.
  EXPECT_EQ(countRecorded("A:update"), GetParam().frames);
}

// Steps are the total time divided by 0.02 s: 60 frames of 1/60 s make 1 s and 50 steps, one frame
// of 0.1 s makes 5, and four frames of 0.01 s make 0.04 s and 2 steps. The time left over from a
// frame must therefore carry on into the next.
INSTANTIATE_TEST_SUITE_P(Frames, FixedStepTest,
                         ::testing::Values(FixedStepCase{1.0f / 60.0f, 60, 50},  // one second at 60 fps
                                           FixedStepCase{0.1f, 1, 5},            // a slow frame catches up
                                           FixedStepCase{0.01f, 4, 2},           // fast frames share a step
                                           FixedStepCase{0.02f, 10, 10}));

TEST_F(EngineLifecycleTest, FixedUpdatesStopWhileTimeIsFrozen) {
  startEngine(R"({"objects": [{"name": "A", "components": [{"type": "ProbeLifecycle"}]}]})");
  // At scale 0 no game time passes, so no fixed step ever falls due, while the ten frames still
  // update.
  engine().setTimeScale(0);
  runFrames(10);
  EXPECT_EQ(countRecorded("A:fixedUpdate"), 0);
  EXPECT_EQ(countRecorded("A:update"), 10);
}

TEST_F(EngineLifecycleTest, DeactivatingTheParentDisablesBothAndReactivatingEnablesWithoutASecondStart) {
  startEngine(kParentAndChild);
  runFrames(2, kStep);
  recordedCalls().clear();

  find("/A")->setActive(false);
  // The hooks run inside setActive itself, parent first, without waiting for a frame.
  EXPECT_EQ(recordedCalls(), (Calls{"A:onDisable", "B:onDisable"}));
  runFrames(3, kStep);
  EXPECT_EQ(recordedCalls().size(), 2u) << "nothing runs on an inactive object";

  recordedCalls().clear();
  find("/A")->setActive(true);
  EXPECT_EQ(recordedCalls(), (Calls{"A:onEnable", "B:onEnable"}));
  runFrames(1, kStep);
  // Both probes started in the frames before the list was cleared, so a count of 0 shows that
  // enabling again does not start them a second time.
  EXPECT_EQ(countRecorded("A:start") + countRecorded("B:start"), 0);
  EXPECT_EQ(countRecorded("B:update"), 1);
}

TEST_F(EngineLifecycleTest, DeactivatingOnlyTheChildLeavesTheParentRunning) {
  startEngine(kParentAndChild);
  runFrames(1, kStep);
  recordedCalls().clear();

  find("/A/B")->setActive(false);
  runFrames(2, kStep);
  // The child gets its one onDisable and then nothing for two frames, while its parent updates in
  // both.
  EXPECT_EQ(callsOf("B"), (Calls{"B:onDisable"}));
  EXPECT_EQ(countRecorded("A:update"), 2);
}

TEST_F(EngineLifecycleTest, DisablingTheComponentStopsItsUpdatesUntilEnabledAgain) {
  startEngine(kParentAndChild);
  runFrames(1, kStep);
  recordedCalls().clear();

  auto* probe = component<ProbeLifecycle>("/A");
  probe->setEnabled(false);
  runFrames(2, kStep);
  probe->setEnabled(true);
  runFrames(1, kStep);
  // The two frames spent disabled leave no trace between onDisable and onEnable. The next frame
  // goes straight to the fixed update, with no second start.
  EXPECT_EQ(callsOf("A"), (Calls{"A:onDisable", "A:onEnable", "A:fixedUpdate", "A:update"}));
}

TEST_F(EngineLifecycleTest, InactiveObjectsAndDisabledComponentsAwakeOnlyWhenTheyComeToLife) {
  startEngine(R"({"objects": [
    {"name": "Sleeper", "active": false, "components": [{"type": "ProbeLifecycle"}]},
    {"name": "Off", "components": [{"type": "ProbeLifecycle", "enabled": false}]}]})");
  // Sleeper is inactive and gets no call at all, not even awake. Off sits on an active object, so
  // it awakes although it is disabled itself.
  EXPECT_EQ(recordedCalls(), (Calls{"Off:awake"})) << "a disabled component awakes but is not enabled";
  runFrames(1, kStep);
  EXPECT_EQ(recordedCalls().size(), 1u);

  recordedCalls().clear();
  find("/Sleeper")->setActive(true);
  component<ProbeLifecycle>("/Off")->setEnabled(true);
  runFrames(1, kStep);
  // Sleeper's awake was put off until now, so it goes through the whole sequence. Off has its
  // awake behind it and goes on from onEnable.
  EXPECT_EQ(callsOf("Sleeper"),
            (Calls{"Sleeper:awake", "Sleeper:onEnable", "Sleeper:start", "Sleeper:fixedUpdate", "Sleeper:update"}));
  EXPECT_EQ(callsOf("Off"), (Calls{"Off:onEnable", "Off:start", "Off:fixedUpdate", "Off:update"}));
}

constexpr const char* kKillerAndVictim = R"({"objects": [
  {"name": "Killer", "components": [{"type": "ProbeLifecycle"}]},
  {"name": "Victim", "components": [{"type": "ProbeLifecycle"}],
   "children": [{"name": "Tail", "components": [{"type": "ProbeLifecycle"}]}]}]})";

TEST_F(EngineLifecycleTest, DestroyedObjectStillUpdatesInThatFrameAndEndsAtItsEnd) {
  startEngine(kKillerAndVictim);
  runFrames(1, kStep);
  // A Ref turns false once its target is destroyed, which the checks below rely on. A plain
  // pointer could not show that.
  Ref<Object> victim = find("/Victim");
  Ref<Component> tail = component<ProbeLifecycle>("/Victim/Tail");
  // Killer comes before Victim in the scene, so the destroy is asked for before Victim's update in
  // the same pass. That update must run all the same, as must the one of its child.
  component<ProbeLifecycle>("/Killer")->onUpdate = [&] { engine().destroy(victim.get()); };
  recordedCalls().clear();

  runFrames(1, kStep);
  EXPECT_EQ(callsOf("Victim"), (Calls{"Victim:fixedUpdate", "Victim:update", "Victim:onDisable", "Victim:onDestroy"}));
  EXPECT_EQ(callsOf("Tail"), (Calls{"Tail:fixedUpdate", "Tail:update", "Tail:onDisable", "Tail:onDestroy"}));
  EXPECT_FALSE(victim);
  EXPECT_FALSE(tail);
  EXPECT_EQ(find("/Victim"), nullptr);
}

TEST_F(EngineLifecycleTest, DestroyWithDelayWaitsForThatMuchGameTime) {
  startEngine(kKillerAndVictim);
  Ref<Object> victim = find("/Victim");
  // The frames run on both sides of the 0.5 s mark, 29 and then 31 in all, so the result does not
  // hang on how the 30th frame rounds.
  engine().destroy(victim.get(), 0.5f);

  runFrames(29);  // 0.483 s
  EXPECT_TRUE(victim);
  EXPECT_EQ(countRecorded("Victim:onDestroy"), 0);
  runFrames(2);  // 0.517 s
  EXPECT_FALSE(victim);
  EXPECT_EQ(countRecorded("Victim:onDestroy"), 1);
}

TEST_F(EngineLifecycleTest, DestroyingAComponentKeepsItsObject) {
  startEngine(kKillerAndVictim);
  runFrames(1, kStep);
  Ref<Component> probe = component<ProbeLifecycle>("/Victim");
  recordedCalls().clear();

  // Asked for between frames, so the probe still gets the whole next frame before it ends with it.
  engine().destroy(probe.get());
  runFrames(1, kStep);
  EXPECT_EQ(callsOf("Victim"), (Calls{"Victim:fixedUpdate", "Victim:update", "Victim:onDisable", "Victim:onDestroy"}));
  EXPECT_FALSE(probe);
  ASSERT_NE(find("/Victim"), nullptr);
  EXPECT_EQ(component<ProbeLifecycle>("/Victim"), nullptr);
  // Only the one component goes: the object stays, and so does the probe on its child.
  EXPECT_NE(component<ProbeLifecycle>("/Victim/Tail"), nullptr);
}

TEST_F(EngineLifecycleTest, ComponentAddedDuringAFrameStartsBeforeItsFirstUpdateOnTheNext) {
  startEngine(R"({"objects": [{"name": "Adder", "components": [{"type": "ProbeLifecycle"}]}, {"name": "Host"}]})");
  runFrames(1, kStep);
  auto* adder = component<ProbeLifecycle>("/Adder");
  adder->onUpdate = [&] {
    find("/Host")->addComponent<ProbeLifecycle>();
    adder->onUpdate = nullptr;
  };

  runFrames(1, kStep);
  // The new probe awakes and is enabled inside addComponent, but gets neither start nor update in
  // the frame that added it, although Host comes after Adder in the scene.
  EXPECT_EQ(callsOf("Host"), (Calls{"Host:awake", "Host:onEnable"}));
  runFrames(2, kStep);
  EXPECT_EQ(callsOf("Host"), (Calls{"Host:awake", "Host:onEnable", "Host:start", "Host:fixedUpdate", "Host:update",
                                    "Host:fixedUpdate", "Host:update"}));
}

TEST_F(EngineLifecycleTest, ReloadingTheSceneEndsTheOldComponentsBeforeTheNewOnesAwake) {
  startEngine(R"({"objects": [{"name": "A", "components": [{"type": "ProbeLifecycle"}]}]})");
  runFrames(1, kStep);
  recordedCalls().clear();

  // The reload is only noted here. The old scene runs one more whole frame, and the swap comes at
  // the end of it.
  engine().reloadScene();
  runFrames(1, kStep);
  EXPECT_EQ(recordedCalls(), (Calls{"A:fixedUpdate", "A:update", "A:onDisable", "A:onDestroy", "A:awake", "A:onEnable"}));
  runFrames(1, kStep);
  // The list was cleared after the old A had started, so this single start belongs to the new A,
  // one frame after its awake.
  EXPECT_EQ(countRecorded("A:start"), 1);
}

// Three probes A, B (holding C) and D: each case changes the scene between frames
// and names the order the next frame's updates run in.
Object* at(Engine& e, const char* path) { return e.activeScene()->find(path); }
ProbeLifecycle* probeAt(Engine& e, const char* path) { return at(e, path)->getComponent<ProbeLifecycle>(); }

struct OrderCase {
  const char* name;
  // A plain function pointer, so the cases can only use lambdas without captures and reach the
  // scene through the engine they are given.
  void (*change)(Engine& e);
  Calls updates;
};

// Applies one change to a running scene and checks the order of the updates after it has settled.
class UpdateOrderTest : public EngineLifecycleTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(UpdateOrderTest, UpdatesRunInSceneOrderAfterTheChange) {
  startEngine(R"({"objects": [
    {"name": "A", "components": [{"type": "ProbeLifecycle"}]},
    {"name": "B", "components": [{"type": "ProbeLifecycle"}], "children": [
      {"name": "C", "components": [{"type": "ProbeLifecycle"}]}]},
    {"name": "D", "components": [{"type": "ProbeLifecycle"}]}]})");
  runFrames(1, kStep);
  // One frame has run by now, so the change meets components that are already started and in the
  // passes.
  GetParam().change(engine());
  runFrames(1, kStep);  // a component enabled between frames starts in this one
  // Cleared only after the settling frame, so late starts and the last calls of a destroyed object
  // stay out of the comparison.
  recordedCalls().clear();
  runFrames(1, kStep);
  Calls updates;
  for (const std::string& c : recordedCalls())
    if (c.ends_with(":update")) updates.push_back(c.substr(0, c.find(':')));
  EXPECT_EQ(updates, GetParam().updates);
}

// Updates go parent first, then children, with siblings in their order. An object given a new
// parent becomes the last sibling there: C moved to the roots follows D, and A moved under D runs
// after D. A second probe on A makes A appear twice in a row.
INSTANTIATE_TEST_SUITE_P(
    Changes, UpdateOrderTest,
    ::testing::Values(
        OrderCase{"Unchanged", [](Engine&) {}, {"A", "B", "C", "D"}},
        OrderCase{"Disabled", [](Engine& e) { probeAt(e, "/B")->setEnabled(false); },
                  {"A", "C", "D"}},
        OrderCase{"DisabledAndEnabledAgain",
                  [](Engine& e) {
                    probeAt(e, "/A")->setEnabled(false);
                    // Enabling again must put the probe back at its place in the scene, before B,
                    // and not at the end of the list.
                    probeAt(e, "/A")->setEnabled(true);
                  },
                  {"A", "B", "C", "D"}},
        OrderCase{"ParentDeactivated", [](Engine& e) { at(e, "/B")->setActive(false); }, {"A", "D"}},
        OrderCase{"ChildMovedToTheRoots", [](Engine& e) { at(e, "/B/C")->setParent(nullptr); },
                  {"A", "B", "D", "C"}},
        OrderCase{"RootMovedUnderAnother", [](Engine& e) { at(e, "/A")->setParent(at(e, "/D")); },
                  {"B", "C", "D", "A"}},
        OrderCase{"ComponentAddedToTheFirst",
                  [](Engine& e) { at(e, "/A")->addComponent<ProbeLifecycle>(); },
                  {"A", "A", "B", "C", "D"}},
        OrderCase{"ObjectCreated", [](Engine& e) { e.createObject("E")->addComponent<ProbeLifecycle>(); },
                  {"A", "B", "C", "D", "E"}},
        OrderCase{"ObjectDestroyed", [](Engine& e) { e.destroy(at(e, "/B")); }, {"A", "D"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineLifecycleTest, ComponentEnabledDuringAPassRunsFromTheNextAndOneDisabledRunsNoMore) {
  startEngine(R"({"objects": [
    {"name": "A", "components": [{"type": "ProbeLifecycle"}]},
    {"name": "B", "components": [{"type": "ProbeLifecycle"}]},
    {"name": "C", "components": [{"type": "ProbeLifecycle"}]}]})");
  auto* b = component<ProbeLifecycle>("/B");
  auto* c = component<ProbeLifecycle>("/C");
  runFrames(1, kStep);
  // B has started by now and is switched off for a whole frame, so that only the later enabling
  // can bring it back into a pass.
  b->setEnabled(false);
  runFrames(1, kStep);
  component<ProbeLifecycle>("/A")->onUpdate = [&] {
    b->setEnabled(true);   // started before: could run at once, but waits for the next pass
    c->setEnabled(false);  // still in this pass's list, yet runs no more
  };
  recordedCalls().clear();
  runFrames(1, kStep);
  // C still gets its fixed update, since that pass is over before A's update switches it off. B
  // and C then show only the hooks fired by setEnabled, and no update.
  EXPECT_EQ(recordedCalls(), (Calls{"A:fixedUpdate", "C:fixedUpdate", "A:update", "B:onEnable", "C:onDisable"}));
  component<ProbeLifecycle>("/A")->onUpdate = nullptr;
  recordedCalls().clear();
  runFrames(1, kStep);
  // One frame later the roles are swapped: B is in both passes and C in neither.
  EXPECT_EQ(recordedCalls(), (Calls{"A:fixedUpdate", "B:fixedUpdate", "A:update", "B:update"}));
}

// A class without its own hooks is left out of the passes; one that has them is called.
class QuietProbe : public Component {};
DL_COMPONENT(QuietProbe) {}

class PrivateHookProbe : public Component {
  // Private on purpose: the hook must be noticed and called although it cannot be reached through
  // this class.
  void update() override { record("PrivateHookProbe:update"); }
};
DL_COMPONENT(PrivateHookProbe) {}

TEST(ComponentHooks, ClassesRecordWhetherTheyHaveTheirOwnHooks) {
  // The flags are kept per class and per hook, so a class with update alone must not be marked for
  // fixed updates.
  EXPECT_FALSE(Reflection::find("QuietProbe")->hasUpdate);
  EXPECT_FALSE(Reflection::find("QuietProbe")->hasFixedUpdate);
  EXPECT_TRUE(Reflection::find("ProbeLifecycle")->hasUpdate);
  EXPECT_TRUE(Reflection::find("ProbeLifecycle")->hasFixedUpdate);
  EXPECT_TRUE(Reflection::find("PrivateHookProbe")->hasUpdate);
  EXPECT_FALSE(Reflection::find("PrivateHookProbe")->hasFixedUpdate);
}

TEST_F(EngineLifecycleTest, AHookOutOfReachStillRuns) {
  startEngine(R"({"objects": [{"name": "A", "components": [{"type": "PrivateHookProbe"}, {"type": "QuietProbe"}]}]})");
  runFrames(2, kStep);
  // Two frames give two updates, with a probe without hooks sitting beside it on the same object.
  EXPECT_EQ(countRecorded("PrivateHookProbe:update"), 2);
}

}  // namespace
}  // namespace dl::test
