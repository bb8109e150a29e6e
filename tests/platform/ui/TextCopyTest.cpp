/*
 * Checks a component that mirrors another object's text into its own child label and hides its box
 * image while there is nothing to show. The copy is made on a frame, so each change is followed by
 * one before the label is read.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dl::test {
namespace {

class TextCopyTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [
      {"name": "Timer", "components": [{"type": "Text", "text": "00:12"}]},
      {"name": "Clock", "components": [{"type": "Image"}, {"type": "TextCopy", "source": "/Timer"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "--"}]}]}]})");
    source = component<Text>("/Timer");
  }
  Text* shown() { return component<Text>("/Clock/Label"); }
  bool boxDrawn() { return component<Image>("/Clock")->enabled(); }
  Text* source = nullptr;
};

TEST_F(TextCopyTest, ShowsTheSourceAsItChangesAndHidesItsBoxWhileItIsEmpty) {
  runFrames(1);
  EXPECT_EQ(shown()->text, "00:12");
  EXPECT_TRUE(boxDrawn());
  source->text = "00:00";
  // The source is changed and then deactivated, so the copy must read an inactive object's text
  // too.
  find("/Timer")->setActive(false);  // the countdown's own widget goes at time-out; its text stays
  runFrames(1);
  EXPECT_EQ(shown()->text, "00:00");
  source->text = "";
  runFrames(1);
  EXPECT_EQ(shown()->text, "");
  EXPECT_FALSE(boxDrawn());
}

TEST_F(TextCopyTest, ASourceDestroyedLeavesTheCopyEmpty) {
  // The copy must cope with its source vanishing and treat that like an empty text.
  engine().destroy(find("/Timer"));
  runFrames(2);
  EXPECT_EQ(shown()->text, "");
  EXPECT_FALSE(boxDrawn());
}

}  // namespace
}  // namespace dl::test
