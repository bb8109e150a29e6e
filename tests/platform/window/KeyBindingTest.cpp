/*
 * Presses keys by name through KeyBinding::press and checks which of the scene's bindings answer.
 * A binding either presses a button or calls its own list of operations, and the probes record the
 * resulting calls in order. The returned outcome tells how many bindings fired and whether the
 * pointer should be freed. Only bindings under active objects take part, and that can change while
 * a press is still being handled.
 */
#include "platform/window/KeyBinding.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/Store.h"
#include "platform/ui/ProbeReceiver.h"

namespace dl::test {
namespace {

// F is bound three times: Leave and Wave under OnFoot, in that order, and OutKey under the
// inactive InCar. OnFoot carries a probe of its own so that its Deactivate is recorded too.
constexpr const char* kControls = R"({"objects": [
  {"name": "Game", "components": [{"type": "ProbeReceiver"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Store", "components": [{"type": "Button", "onClick": [{"target": "/Game", "operation": "Tap"}]}]}]},
  {"name": "OnFoot", "children": [
    {"name": "StoreKey", "components": [{"type": "KeyBinding", "key": "Tab", "label": "Store", "button": "/Hud/Store",
                                         "freesPointer": true}]},
    {"name": "KnifeKey", "components": [{"type": "KeyBinding", "key": "1", "label": "Knife",
      "onPress": [{"target": "/Game", "operation": "TakeNumber", "argument": 1}]}]},
    {"name": "Leave", "components": [{"type": "KeyBinding", "key": "F",
      "onPress": [{"target": "/OnFoot", "operation": "Deactivate"}, {"target": "/Game", "operation": "Tap"}]}]},
    {"name": "Wave", "components": [{"type": "KeyBinding", "key": "F",
      "onPress": [{"target": "/Game", "operation": "TakeText", "argument": "wave"}]}]}],
   "components": [{"type": "ProbeReceiver"}]},
  {"name": "InCar", "active": false, "children": [
    {"name": "OutKey", "components": [{"type": "KeyBinding", "key": "F",
      "onPress": [{"target": "/Game", "operation": "TakeText", "argument": "out"}]}]}]}]})";

class KeyBindingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // No frame is run, so the bindings have to answer as soon as the scene has started.
    startEngine(kControls);
  }
};

TEST_F(KeyBindingTest, KeyPressesItsButtonRegardlessOfCase) {
  KeyBinding::Outcome out = KeyBinding::press("tab");
  EXPECT_EQ(out.fired, 1);
  EXPECT_TRUE(out.freesPointer);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"}));
}

TEST_F(EngineTest, AKeyThatNeedsASavedFlagSaysWhatIsMissingUntilTheFlagHoldsOne) {
  startEngine(R"({"objects": [{"name": "Game", "components": [{"type": "ProbeReceiver"}]},
    {"name": "BowKey", "components": [{"type": "KeyBinding", "key": "2", "requiredKey": "HaveBow",
      "onPress": [{"target": "/Game", "operation": "TakeNumber", "argument": 2}],
      "onMissing": [{"target": "/Game", "operation": "TakeText", "argument": "Buy the bow"}]}]}]})");
  KeyBinding::press("2");
  // The flag must be exactly 1. Unset and 2 both lead to onMissing, so the first two presses
  // record the text and only the third records TakeNumber(2).
  engine().store().setInt("HaveBow", 2);
  KeyBinding::press("2");
  engine().store().setInt("HaveBow", 1);
  KeyBinding::press("2");
  EXPECT_EQ(recordedCalls(),
            (std::vector<std::string>{"Game:TakeText(Buy the bow)", "Game:TakeText(Buy the bow)", "Game:TakeNumber(2)"}));
}

TEST_F(KeyBindingTest, ButtonThatCannotBePressedIgnoresItsKey) {
  component<Button>("/Hud/Store")->interactable = false;
  KeyBinding::Outcome out = KeyBinding::press("Tab");
  EXPECT_EQ(out.fired, 0);
  // StoreKey asks for the pointer to be freed, but a binding that did not fire has no say in the
  // outcome.
  EXPECT_FALSE(out.freesPointer);
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(KeyBindingTest, KeyCallsItsBindingsWithTheirArguments) {
  EXPECT_EQ(KeyBinding::press("1").fired, 1);
  EXPECT_EQ(KeyBinding::press("2").fired, 0);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:TakeNumber(1)"}));
}

TEST_F(KeyBindingTest, OnlyBindingsUnderActiveObjectsHold) {
  // Getting out switches the on-foot bindings off, the later one of the same key included.
  EXPECT_EQ(KeyBinding::press("F").fired, 1);
  // Leave switches OnFoot off with its first call, yet its second call still runs, since a binding
  // that has started finishes its list. Wave comes after it and is skipped, so activity is checked
  // at each binding's turn, not once at the start.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"OnFoot:Deactivate", "Game:Tap"}));
  recordedCalls().clear();
  // OnFoot is now off and InCar not yet on, so no binding for F is left.
  EXPECT_EQ(KeyBinding::press("F").fired, 0);
  find("/InCar")->setActive(true);
  EXPECT_EQ(KeyBinding::press("F").fired, 1);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:TakeText(out)"}));
}

TEST_F(KeyBindingTest, HelpListsEveryBindingActiveOrNot) {
  // Leave and Wave share F but are listed separately, giving four under OnFoot. Passing true adds
  // OutKey from the inactive InCar.
  EXPECT_EQ(KeyBinding::all().size(), 4u);
  EXPECT_EQ(KeyBinding::all(true).size(), 5u);
}

}  // namespace
}  // namespace dl::test
