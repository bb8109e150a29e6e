/*
 * Presses buttons in a loaded menu and checks which operations reach their targets, using the
 * calls that ProbeReceiver records and the messages in the log. SetUp loads the menu and keeps the
 * Play button, and tests then change settings, bindings or targets before pressing. The last part
 * loads broken scenes and checks that a bad binding is refused at load time with a message saying
 * what is wrong. Since the menu object holds two receivers, one binding gives two records.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ProbeReceiver.h"

namespace dl::test {
namespace {

// A menu panel with two buttons and a receiver object holding two receivers, so
// each call shows up once per receiver.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Menu", "components": [{"type": "ProbeReceiver"}, {"type": "ProbeReceiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "CanvasGroup"}], "children": [
      {"name": "Play", "components": [{"type": "Button", "onClick": [
        {"target": "/Menu", "operation": "Tap"},
        {"target": "/Menu", "operation": "TakeNumber", "argument": 3}]}]},
      {"name": "Broken", "components": [{"type": "Button", "onClick": [
        {"target": "/Canvas", "operation": "Tap"},
        {"target": "/Menu", "operation": "TakeText", "argument": "hi"}]}]}]}]}]})";

class ButtonTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kMenu);
    play = component<Button>("/Canvas/Panel/Play");
  }
  Button* play = nullptr;
};

TEST_F(ButtonTest, PressCallsEveryBindingInOrderOnEveryReceiverWithItsArgument) {
  // The first binding finishes on both receivers before the second one starts.
  EXPECT_TRUE(play->press());
  EXPECT_EQ(recordedCalls(),
            (std::vector<std::string>{"Menu:Tap", "Menu:Tap", "Menu:TakeNumber(3)", "Menu:TakeNumber(3)"}));
}

TEST_F(ButtonTest, PressDoesNothingUnlessInteractableActiveEnabledAndAllowedByItsGroups) {
  struct Case {
    const char* what;
    std::function<void(bool)> set;  // false: the refusing setting
  };
  CanvasGroup* group = component<CanvasGroup>("/Canvas/Panel");
  std::vector<Case> cases{
      {"not interactable", [&](bool on) { play->interactable = on; }},
      {"object inactive", [&](bool on) { play->object().setActive(on); }},
      {"parent inactive", [&](bool on) { find("/Canvas/Panel")->setActive(on); }},
      {"component disabled", [&](bool on) { play->setEnabled(on); }},
      {"group not interactable", [&](bool on) { group->interactable = on; }},
  };
  // Each round refuses, then restores the setting and presses again, which shows that this setting
  // alone blocked the press and leaves the button ready for the next round.
  for (const Case& c : cases) {
    // The previous round ended with a successful press, whose records would spoil the check for
    // silence.
    recordedCalls().clear();
    c.set(false);
    EXPECT_FALSE(play->isPressable()) << c.what;
    EXPECT_FALSE(play->press()) << c.what;
    EXPECT_TRUE(recordedCalls().empty()) << c.what;
    c.set(true);
    EXPECT_TRUE(play->press()) << c.what;
    EXPECT_EQ(countRecorded("Menu:Tap"), 2) << c.what;
  }
}

TEST_F(ButtonTest, ADisabledGroupDoesNotBlockPresses) {
  CanvasGroup* group = component<CanvasGroup>("/Canvas/Panel");
  group->interactable = false;
  // A disabled group has no say, even though it still forbids interaction.
  group->setEnabled(false);
  EXPECT_TRUE(play->press());
}

TEST_F(ButtonTest, ABindingWithoutReceiverIsLoggedAndTheRestStillRun) {
  // Canvas has no receiver, so the first binding fails, yet press still returns true: it reports
  // that the button could be pressed, not that its bindings worked.
  EXPECT_TRUE(component<Button>("/Canvas/Panel/Broken")->press());
  EXPECT_TRUE(logged("No component of /Canvas has the operation Tap"));
  EXPECT_EQ(countRecorded("Menu:TakeText(hi)"), 2);
}

TEST_F(ButtonTest, ABindingWhoseTargetWasDestroyedIsLogged) {
  engine().destroy(find("/Menu"));
  // The frame lets the destruction finish, so that the binding's reference is empty when the
  // button is pressed.
  runFrames(1);
  EXPECT_TRUE(play->press());
  EXPECT_TRUE(logged("A binding to Tap has no target"));
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(ButtonTest, AnArgumentOfTheWrongKindCallsNothing) {
  // Replaces both bindings with one that passes a text to an operation taking an int. The text
  // must not be converted, and the call is dropped with a log entry.
  play->onClick = {{Ref<Object>(find("/Menu")), "TakeNumber", std::string("three")}};
  play->press();
  EXPECT_TRUE(recordedCalls().empty());
  EXPECT_TRUE(logged("TakeNumber takes an int"));
}

TEST_F(ButtonTest, TheOperationPressIsReachableByName) {
  EXPECT_TRUE(play->object().sendMessage("Press"));
  EXPECT_EQ(countRecorded("Menu:Tap"), 2);
}

TEST_F(ButtonTest, ACopiedTemplateBindsToItsOwnObjects) {
  assets.write("resources/Alert.json", R"({"object": {"name": "Alert", "children": [
      {"name": "Target", "components": [{"type": "ProbeReceiver"}]},
      {"name": "Ok", "components": [{"type": "Button", "onClick": [{"target": "/Alert/Target", "operation": "Tap"}]}]}]}})");
  Object* first = engine().instantiate(*engine().resources().loadTemplate("Alert"));
  Object* second = engine().instantiate(*engine().resources().loadTemplate("Alert"));
  // Renaming one copy's target makes the records tell the copies apart. Both were made from the
  // path /Alert/Target, so a binding that looked it up in the wrong copy would show the wrong
  // name.
  second->find("Target")->name = "OtherTarget";
  first->find("Ok")->getComponent<Button>()->press();
  second->find("Ok")->getComponent<Button>()->press();
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Target:Tap", "OtherTarget:Tap"}));
}

// One faulty onClick entry as JSON, and a part of the message that it must cause.
struct BadBinding {
  const char* binding;
  const char* message;
};

// EngineTest is already a test fixture, so the parameter comes from the bare interface;
// TestWithParam would bring in a second test base.
class ButtonSceneErrorTest : public EngineTest, public ::testing::WithParamInterface<BadBinding> {};

TEST_P(ButtonSceneErrorTest, ABadBindingIsRefusedNamingWhatIsWrong) {
  assets.addScene("bad.json", std::string(R"({"objects": [{"name": "Menu"}, {"name": "B", "components": [
      {"type": "Button", "onClick": [)") + GetParam().binding + "]}]}]}");
  startEngine();
  try {
    // Loading directly lets the exception reach this test.
    engine().loadSceneNow(engine().sceneFile(0));
    FAIL() << "the scene loaded";
  } catch (const SceneError& e) {
    // Entry 0 is the position in the onClick list, which holds just the one binding from the
    // table.
    EXPECT_NE(std::string(e.what()).find("field onClick: entry 0: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The rows cover a missing key, an unknown target, an unknown key, an argument of a kind that is
// not accepted and an entry that is not an object at all.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonSceneErrorTest,
    ::testing::Values(BadBinding{R"({"target": "/Menu"})", "\"operation\" is missing"},
                      BadBinding{R"({"target": "/Nowhere", "operation": "Tap"})", "target: no object /Nowhere"},
                      BadBinding{R"({"target": "/Menu", "operation": "Tap", "arg": 1})", "unknown key \"arg\""},
                      BadBinding{R"({"target": "/Menu", "operation": "Tap", "argument": [1]})", "argument: expected"},
                      BadBinding{R"("/Menu")", "expected binding"}));

}  // namespace
}  // namespace dl::test
