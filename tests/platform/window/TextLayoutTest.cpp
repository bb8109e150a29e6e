#include "platform/window/TextLayout.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

// Every character is half as wide as the font is high; bold ones a little wider.
float measure(std::string_view text, const TextStyle& style, float size) {
  return static_cast<float>(text.size()) * size * (style.bold ? 0.6f : 0.5f);
}

std::vector<PlacedText> layOut(const std::string& text, float width, float height,
                               TextAlignment alignment = TextAlignment::TopLeft) {
  return TextLayout::layout(RichText::parse(text), 10, width, height, alignment, measure);
}

std::vector<std::string> texts(const std::vector<PlacedText>& placed) {
  std::vector<std::string> out;
  for (const PlacedText& p : placed) out.push_back(p.text);
  return out;
}

TEST(TextLayoutTest, WordsWrapAtTheWidthWithoutSpacesAtTheBreak) {
  auto placed = layOut("fill the tank now", 25, 100);  // five characters a line
  EXPECT_EQ(texts(placed), (std::vector<std::string>{"fill", "the", "tank", "now"}));
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_FLOAT_EQ(placed[i].x, 0);
    EXPECT_FLOAT_EQ(placed[i].y, static_cast<float>(i) * 12);
  }
}

TEST(TextLayoutTest, LineBreaksInTheTextStartNewLinesAndKeepIndents) {
  auto placed = layOut("Cash\n\n  200", 500, 100);
  EXPECT_EQ(texts(placed), (std::vector<std::string>{"Cash", "  200"}));
  EXPECT_FLOAT_EQ(placed[1].y, 24);  // an empty line between
}

TEST(TextLayoutTest, AWordWiderThanTheRectangleStaysWhole) {
  EXPECT_EQ(texts(layOut("a  unbreakable b", 30, 100)), (std::vector<std::string>{"a", "unbreakable", "b"}));
}

TEST(TextLayoutTest, AlignmentPlacesEachLineAndTheBlock) {
  struct Case {
    TextAlignment alignment;
    float x, y;
  };
  // "go" is 10 wide and 12 high in a 100 × 50 rectangle.
  for (const Case& c : {Case{TextAlignment::TopLeft, 0, 0}, Case{TextAlignment::Centre, 45, 19},
                        Case{TextAlignment::Right, 90, 19}, Case{TextAlignment::BottomRight, 90, 38},
                        Case{TextAlignment::Top, 45, 0}}) {
    auto placed = layOut("go", 100, 50, c.alignment);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].x, c.x) << kTextAlignmentNames[static_cast<size_t>(c.alignment)];
    EXPECT_FLOAT_EQ(placed[0].y, c.y) << kTextAlignmentNames[static_cast<size_t>(c.alignment)];
  }
}

TEST(TextLayoutTest, StylesStayWithTheirWordsAndSizesSetTheLineHeight) {
  auto placed = layOut("Fuel: <b>80</b> <size=20>%</size>\nok", 500, 100);
  ASSERT_EQ(texts(placed), (std::vector<std::string>{"Fuel: ", "80", " ", "%", "ok"}));
  EXPECT_TRUE(placed[1].style.bold);
  EXPECT_FLOAT_EQ(placed[2].x, 30 + 12);
  EXPECT_FLOAT_EQ(placed[3].size, 20);
  EXPECT_FLOAT_EQ(placed[0].y, 12);  // small letters stand on the line the big ones stand on
  EXPECT_FLOAT_EQ(placed[3].y, 0);
  EXPECT_FLOAT_EQ(placed[4].y, 24);  // the first line is as high as its largest letters
}

TEST(TextLayoutTest, EmptyTextPlacesNothing) { EXPECT_TRUE(layOut("", 100, 50).empty()); }

}  // namespace
}  // namespace dl
