/*
 * Checks where widgets land and which canvases are drawn in what order. The placement table uses a
 * bare widget and a given parent rectangle, without an engine. The scene tests go through the
 * object tree instead, where a widget's rectangle depends on those of its ancestors, and also
 * cover the error for an unknown anchor and the sorting of canvases.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace dl::test {
namespace {

struct PlaceCase {
  Anchor anchor;
  Rect expected;
};

class WidgetPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// A 200 × 100 widget moved by (10, 20) inside a 1000 × 500 parent at (100, 50).
TEST_P(WidgetPlaceTest, TheAnchorPinsTheWidgetsOwnPointToTheParentsThenPositionMovesIt) {
  Widget w;
  w.anchor = GetParam().anchor;
  w.position = {10, 20};
  w.size = {200, 100};
  EXPECT_EQ(w.placeIn({100, 50, 1000, 500}), GetParam().expected);
}

// For Centre, x is 100 + 1000/2 - 200/2 + 10 = 510 and y is 50 + 500/2 - 100/2 + 20 = 270. For
// BottomRight, x is 100 + 1000 - 200 + 10 = 910 and y is 50 + 500 - 100 + 20 = 470. Stretch
// ignores both position and size and takes the parent's rectangle.
INSTANTIATE_TEST_SUITE_P(Table, WidgetPlaceTest,
                         ::testing::Values(PlaceCase{Anchor::TopLeft, {110, 70, 200, 100}},
                                           PlaceCase{Anchor::Top, {510, 70, 200, 100}},
                                           PlaceCase{Anchor::TopRight, {910, 70, 200, 100}},
                                           PlaceCase{Anchor::Left, {110, 270, 200, 100}},
                                           PlaceCase{Anchor::Centre, {510, 270, 200, 100}},
                                           PlaceCase{Anchor::Right, {910, 270, 200, 100}},
                                           PlaceCase{Anchor::BottomLeft, {110, 470, 200, 100}},
                                           PlaceCase{Anchor::Bottom, {510, 470, 200, 100}},
                                           PlaceCase{Anchor::BottomRight, {910, 470, 200, 100}},
                                           PlaceCase{Anchor::Stretch, {100, 50, 1000, 500}}));

class WidgetTest : public EngineTest {};

TEST_F(WidgetTest, NestedWidgetsPlaceInsideTheirParentsAndACanvasIsTheWholeReferenceCanvas) {
  startEngine(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"},
      {"type": "Widget", "anchor": "top-left", "size": [10, 10]}], "children": [
    {"name": "Gauge", "components": [{"type": "Widget", "anchor": "bottom-right", "position": [-20, -20], "size": [300, 60]}],
     "children": [
       {"name": "Fill"},
       {"name": "Label", "components": [{"type": "Widget", "anchor": "centre", "size": [100, 20]}]}]}]}]})");
  // The canvas wins over the 10 × 10 widget on the same object.
  EXPECT_EQ(Widget::rectOf(*find("/Hud")), (Rect{0, 0, 1280, 720}));
  // Negative positions move inwards from the bottom right: 1280 - 300 - 20 = 960 and 720 - 60 - 20
  // = 640.
  EXPECT_EQ(Widget::rectOf(*find("/Hud/Gauge")), (Rect{960, 640, 300, 60}));
  // An object without a widget passes on its parent's rectangle.
  EXPECT_EQ(Widget::rectOf(*find("/Hud/Gauge/Fill")), (Rect{960, 640, 300, 60}));
  // Centred in the gauge: 960 + (300 - 100)/2 = 1060 and 640 + (60 - 20)/2 = 660.
  EXPECT_EQ(Widget::rectOf(*find("/Hud/Gauge/Label")), (Rect{1060, 660, 100, 20}));
}

TEST_F(WidgetTest, AnUnknownAnchorIsRefusedListingTheNames) {
  assets.addScene("bad.json", R"({"objects": [{"name": "W", "components": [{"type": "Widget", "anchor": "middle"}]}]})");
  startEngine();
  try {
    engine().loadSceneNow(engine().sceneFile(0));
    FAIL() << "the scene loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("field anchor: expected one of top-left, top, top-right"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("found \"middle\""), std::string::npos) << e.what();
  }
}

TEST_F(WidgetTest, CanvasesDrawInSortOrderAndACanvasInsideAnotherDrawsWithIt) {
  startEngine(R"({"objects": [
    {"name": "Loading", "components": [{"type": "Canvas", "sortOrder": 100}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Minimap", "components": [{"type": "Canvas", "sortOrder": 500}]}]},
    {"name": "Alert", "components": [{"type": "Canvas", "sortOrder": 100}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Canvas", "sortOrder": 900}]}]})");
  std::vector<std::string> names;
  for (Canvas* c : Canvas::drawOrder()) names.push_back(c->object().name);
  // Hud sets no order and comes before the two at 100, which tie and keep their scene order.
  // Minimap is missing despite its 500 because it belongs to Hud's canvas, and Hidden because its
  // object is inactive.
  EXPECT_EQ(names, (std::vector<std::string>{"Hud", "Loading", "Alert"}));
}

}  // namespace
}  // namespace dl::test
