/*
 * Checks how tagged text becomes plain text and styled runs, how colours are read, and how a text
 * component applies both. The parser tests call static functions and need no engine; only the
 * component test starts one with a scene. A tag that is unknown, malformed or unmatched is kept as
 * ordinary letters, so player text containing angle brackets survives.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace dl::test {
namespace {

TEST(RichTextTest, StrippingLeavesWhatThePlayerReads) {
  struct Case {
    const char* rich;
    const char* plain;
  };
  // In "<b><i>x</b></i>" the innermost open tag is <i>, so </b> does not match and stays as text,
  // while </i> then closes normally. With four hex digits a colour tag is refused, and its closing
  // tag stays too because nothing was opened.
  for (const Case& c : std::vector<Case>{
           {"Meat,Skin taken", "Meat,Skin taken"},
           {"<color=#ff0000>Low fuel</color>", "Low fuel"},
           {"<b>Cash:</b> <color=#00ff00ff>$50</color>", "Cash: $50"},
           {"<size=40><i>Go</i></size>!", "Go!"},
           {"<color=\"yellow\">Hint</color>", "Hint"},
           {"I <3 cars", "I <3 cars"},
           {"a < b > c", "a < b > c"},
           {"<u>under</u>", "<u>under</u>"},
           {"<color=#ff00>odd</color>", "<color=#ff00>odd</color>"},
           {"<b>open", "open"},
           {"stray</b>", "stray</b>"},
           {"<b><i>x</b></i>", "x</b>"},
           {"", ""},
       })
    EXPECT_EQ(RichText::strip(c.rich), c.plain) << c.rich;
}

TEST(RichTextTest, RunsCarryTheStyleOfTheirTags) {
  TextStyle base{{1, 1, 1, 1}, false, false, 20};
  auto runs = RichText::parse("Fuel <color=#ff0000><b>10</b>%</color> left", base);
  TextStyle red = base;
  red.color = {1, 0, 0, 1};
  TextStyle redBold = red;
  redBold.bold = true;
  // Closing the bold tag returns to the style around it, so "%" is still red, and closing the
  // colour returns to the base.
  EXPECT_EQ(runs, (std::vector<TextRun>{{"Fuel ", base}, {"10", redBold}, {"%", red}, {" left", base}}));
}

TEST(RichTextTest, ColoursAreReadFromHexOrName) {
  Color c;
  EXPECT_TRUE(RichText::parseColor("#80ff0040", c));
  EXPECT_NEAR(c.r, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(c.g, 1);
  EXPECT_FLOAT_EQ(c.b, 0);
  EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6);
  EXPECT_TRUE(RichText::parseColor("red", c));
  EXPECT_EQ(c, (Color{1, 0, 0, 1}));
  for (const char* bad : {"#12345", "#gg0000", "ff0000", "reddish", ""}) EXPECT_FALSE(RichText::parseColor(bad, c)) << bad;
  // The refused strings left the colour untouched: it is still the red read before the loop.
  EXPECT_EQ(c, (Color{1, 0, 0, 1}));
}

class TextTest : public EngineTest {};

TEST_F(TextTest, ATextWithRichTextOffShowsItsTags) {
  startEngine(R"({"objects": [{"name": "Cash", "components": [
      {"type": "Text", "text": "<b>50</b>", "fontSize": 30, "color": [0, 0, 0], "alignment": "centre"}]}]})");
  Text* cash = component<Text>("/Cash");
  EXPECT_EQ(cash->alignment, TextAlignment::Centre);
  EXPECT_EQ(cash->plainText(), "50");
  ASSERT_EQ(cash->runs().size(), 1u);
  // The component supplies size and colour, the tag adds bold, and a colour given as three numbers
  // gets alpha 1.
  EXPECT_EQ(cash->runs()[0].style, (TextStyle{{0, 0, 0, 1}, true, false, 30}));
  cash->richText = false;
  EXPECT_EQ(cash->plainText(), "<b>50</b>");
  EXPECT_EQ(cash->runs(), (std::vector<TextRun>{{"<b>50</b>", {{0, 0, 0, 1}, false, false, 30}}}));
}

}  // namespace
}  // namespace dl::test
