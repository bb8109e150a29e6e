/*
 * Checks an input field's text limit, its end-of-edit bindings and its operations as called by
 * name. The fixture limits the field to five characters and binds three calls on a recording
 * component to the end of an edit. Tests type or set text, end the edit where needed, and compare
 * the field's text with the calls recorded.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ProbeReceiver.h"

namespace dl::test {
namespace {

class InputFieldTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [
      {"name": "Profile", "components": [{"type": "ProbeReceiver"}]},
      {"name": "Name", "components": [{"type": "InputField", "characterLimit": 5, "onEndEdit": [
        {"target": "/Profile", "operation": "TakeText"},
        {"target": "/Profile", "operation": "Tap"},
        {"target": "/Profile", "operation": "TakeText", "argument": "fixed"}]}]}]})");
    field = component<InputField>("/Name");
  }
  InputField* field = nullptr;
};

TEST_F(InputFieldTest, TypingAndSettingStopAtTheCharacterLimit) {
  struct Case {
    std::string typed;
    std::string kept;
  };
  // The limit counts letters, not bytes: "ÅsaÖdö" has six letters in nine UTF-8 bytes and keeps
  // the first five letters.
  for (const Case& c : std::vector<Case>{{"Sam", "Sam"}, {"Samuel", "Samue"}, {"", ""}, {"ÅsaÖdö", "ÅsaÖd"}}) {
    field->setText("");
    field->type(c.typed);
    EXPECT_EQ(field->text, c.kept) << c.typed;
    field->setText(c.typed);
    EXPECT_EQ(field->text, c.kept) << c.typed;
  }
  // Typing appends and the limit holds for the whole text: "Sam" and "uel" make six letters, so
  // the last is dropped.
  field->setText("Sam");
  field->type("uel");
  EXPECT_EQ(field->text, "Samue");
}

TEST_F(InputFieldTest, NoLimitKeepsEverything) {
  // Zero means no limit, not an empty field.
  field->characterLimit = 0;
  field->type("a name longer than five");
  EXPECT_EQ(field->text, "a name longer than five");
}

TEST_F(InputFieldTest, EndingTheEditPassesTheTextToBindingsWithoutAnArgument) {
  field->type("Sam");
  field->endEdit();
  // The bindings run in scene order, and a binding with its own argument keeps it instead of
  // receiving the text.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Profile:TakeText(Sam)", "Profile:Tap", "Profile:TakeText(fixed)"}));
}

TEST_F(InputFieldTest, AFieldThatIsNotEditableIgnoresTypingAndEditEnds) {
  field->interactable = false;
  field->type("Sam");
  field->endEdit();
  EXPECT_EQ(field->text, "");
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(InputFieldTest, ScenarioCommandsReachTheFieldByName) {
  field->object().sendMessage("SetText", std::string("Robin"));
  field->object().sendMessage("EndEdit");
  EXPECT_EQ(field->text, "Robin");
  EXPECT_EQ(countRecorded("Profile:TakeText(Robin)"), 1);
}

}  // namespace
}  // namespace dl::test
