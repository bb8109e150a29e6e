/*
 * Checks clicks and keyboard focus on a canvas with one button and one text field. A press is held
 * until the pointer comes up, and it counts as a click only if both happen on the same widget.
 * Pressing a field gives it the keyboard, and a later press elsewhere ends the edit and runs its
 * bindings. The held widget and the focused field are static, so the fixture ends the edit after
 * each test.
 */
#include "platform/window/Pointer.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ProbeReceiver.h"

namespace dl::test {
namespace {

constexpr const char* kProfile = R"({"objects": [
  {"name": "Menu", "components": [{"type": "ProbeReceiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Save", "components": [{"type": "Widget", "anchor": "top-left", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Menu", "operation": "Tap"}]}]},
    {"name": "Name", "components": [{"type": "Widget", "anchor": "top-left", "position": [0, 100], "size": [300, 50]},
      {"type": "Image"}, {"type": "InputField", "text": "Sam",
       "onEndEdit": [{"target": "/Menu", "operation": "TakeText"}]}]}]}]})";

// The first two are the centres of the button and the field; the third lies outside both.
constexpr Point2 kSave{50, 25}, kName{150, 125}, kEmpty{640, 600};

class PointerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kProfile);
  }
  void TearDown() override { Pointer::endEdit(); }
};

TEST_F(PointerTest, ClickPressesTheButtonUnderIt) {
  PointerHit hit = Pointer::click(kSave);
  EXPECT_EQ(hit.handler, component<Button>("/Canvas/Save"));
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Menu:Tap"}));
}

TEST_F(PointerTest, PressThatComesUpElsewhereIsNoClick) {
  Pointer::down(kSave);
  EXPECT_EQ(Pointer::held(), component<Button>("/Canvas/Save"));
  EXPECT_FALSE(Pointer::up(kEmpty));
  // The hold is dropped even though the release was no click, so it cannot carry over into the
  // next press.
  EXPECT_EQ(Pointer::held(), nullptr);
  component<Button>("/Canvas/Save")->interactable = false;
  Pointer::click(kSave);
  // One check covers both halves: the press released elsewhere and the click on the disabled
  // button.
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(PointerTest, FieldTakesTheKeyboardUntilAPressLandsElsewhere) {
  auto* field = component<InputField>("/Canvas/Name");
  Pointer::click(kName);
  EXPECT_EQ(Pointer::focusedField(), field);
  // The field starts with "Sam" and typing appends, hence "Sam Lee" below.
  field->type(" Lee");
  Pointer::click(kName);  // pressing the field again keeps the edit going
  EXPECT_TRUE(recordedCalls().empty());
  // Losing the keyboard ends the edit, which is what calls the binding.
  Pointer::click(kEmpty);
  EXPECT_EQ(Pointer::focusedField(), nullptr);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Menu:TakeText(Sam Lee)"}));
}

TEST_F(PointerTest, FieldThatCannotBeEditedTakesNoKeyboard) {
  component<InputField>("/Canvas/Name")->interactable = false;
  Pointer::click(kName);
  EXPECT_EQ(Pointer::focusedField(), nullptr);
}

}  // namespace
}  // namespace dl::test
