/*
 * Checks where widgets land on the canvas, the order in which they are visited and which one a
 * press reaches. Each fixture builds its engine from a JSON scene; the tests then switch objects
 * off or change a setting and ask UiLayout again, with no frames run in between. Visiting and hit
 * testing are two views of one stacking, in which what is visited later lies on top. The canvas
 * size and the touch flag are set on classes and not on an engine, so the fixtures put them back
 * in TearDown.
 */
#include "platform/window/UiLayout.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ControlVisibility.h"
#include "platform/ui/Image.h"

namespace dl::test {
namespace {

// A HUD with a button, a pop-up panel over it and an overlay canvas above both.
constexpr const char* kScreens = R"({"objects": [
  {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 10}], "children": [
    {"name": "Toast", "components": [{"type": "Widget", "anchor": "top-right", "position": [-10, 10], "size": [200, 50]},
                                     {"type": "Image"}]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Store", "components": [{"type": "Widget", "anchor": "top-right", "position": [-10, 10], "size": [200, 50]},
                                     {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Widget", "anchor": "stretch"}, {"type": "Text"}]}]},
    {"name": "Buy", "components": [{"type": "Widget", "position": [0, 0], "size": [100, 40]},
                                   {"type": "Image"}, {"type": "Button"}]},
    {"name": "Popup", "components": [{"type": "Widget", "size": [400, 300]}, {"type": "Image"},
                                     {"type": "CanvasGroup"}]},
    {"name": "Clear", "components": [{"type": "Widget", "anchor": "stretch"}, {"type": "Image", "color": [0, 0, 0, 0]}]}]}]})";

class UiLayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kScreens);
  }
  // The rectangles and press points in these tests are worked out for 1280x720, and one test
  // widens the canvas.
  void TearDown() override { UiLayout::setCanvasSize({1280, 720}); }

  // Names the widget that was hit and, when something handles the press, the handler's object: a
  // button gives "Store by Store", a plain panel just "Popup".
  std::string hitAt(Point2 p) {
    PointerHit hit = UiLayout::hitTest(p);
    if (!hit.widget) return "nothing";
    return hit.widget->name + (hit.handler ? " by " + hit.handler->object().name : "");
  }
};

TEST(UiLayoutCanvasTest, CanvasKeepsItsHeightOnWideWindowsAndItsWidthOnTallOnes) {
  struct Case {
    int width, height;
    Point2 canvas;
  };
  // 2560x720 is wider than 16:9, so the height stays 720 and the width grows; 1024x768 is taller,
  // so the width stays 1280 and the height becomes 1280 * 768 / 1024 = 960.
  for (const Case& c : {Case{1280, 720, {1280, 720}}, Case{1920, 1080, {1280, 720}}, Case{2560, 720, {2560, 720}},
                        Case{1024, 768, {1280, 960}}}) {
    Point2 got = UiLayout::canvasFor(c.width, c.height);
    EXPECT_FLOAT_EQ(got.x, c.canvas.x) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(got.y, c.canvas.y) << c.width << "x" << c.height;
  }
}

TEST_F(UiLayoutTest, CanvasesVisitBottomFirstWithParentsBeforeChildren) {
  std::vector<std::string> order;
  // Overlay stands first in the JSON but comes last here because of its sortOrder of 10; within a
  // canvas the scene's own order holds, depth first.
  UiLayout::visit([&](Object& o, const Rect&) { order.push_back(o.name); });
  EXPECT_EQ(order, (std::vector<std::string>{"Hud", "Store", "Label", "Buy", "Popup", "Clear", "Overlay", "Toast"}));
}

TEST_F(UiLayoutTest, EdgeAnchoredWidgetsFollowAWiderCanvas) {
  // The right edge at 1280, less the offset of 10 and the width of 200, gives x = 1070.
  EXPECT_EQ(UiLayout::rectOf(*find("/Hud/Store")), (Rect{1070, 10, 200, 50}));
  UiLayout::setCanvasSize({1600, 720});
  // The label stretches over its parent, so it moves with the button: 1600 - 10 - 200 = 1390.
  EXPECT_EQ(UiLayout::rectOf(*find("/Hud/Store/Label")), (Rect{1390, 10, 200, 50}));
}

TEST_F(UiLayoutTest, PressesLandOnTheTopmostWidgetThatTakesThePointer) {
  EXPECT_EQ(hitAt({1100, 30}), "Toast");  // the overlay canvas covers the store button
  find("/Overlay/Toast")->setActive(false);
  EXPECT_EQ(hitAt({1100, 30}), "Store by Store");  // the label is no target of its own
  // The canvas centre lies inside Buy, Popup and Clear at once, so each step from here takes away
  // one layer and shows what is below it.
  EXPECT_EQ(hitAt({640, 360}), "Popup");            // a panel swallows presses; the clear image lets them by
  // The popup stays active; only its group's flag changes, and presses then fall through to the
  // button behind.
  component<CanvasGroup>("/Hud/Popup")->blocksRaycasts = false;
  EXPECT_EQ(hitAt({640, 360}), "Buy by Buy");
  find("/Hud/Buy")->setActive(false);
  EXPECT_EQ(hitAt({640, 360}), "nothing");
}

// A HUD over two canvases, with a dimmer in the lower one and touch and driving controls.
constexpr const char* kLayers = R"({"objects": [
  {"name": "Tasks", "components": [{"type": "Canvas", "sortOrder": 2}], "children": [
    {"name": "TasksBtn", "components": [{"type": "Widget", "anchor": "top-left", "size": [100, 50]},
                                        {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [{"type": "Widget", "anchor": "stretch"}, {"type": "Image"},
                                     {"type": "Overlay"}],
     "children": [{"name": "Resume", "components": [{"type": "Widget", "size": [100, 40]}, {"type": "Image"},
                                                    {"type": "Button"}]}]},
    {"name": "Stick", "components": [{"type": "Widget", "anchor": "bottom-left", "size": [100, 100]}, {"type": "Image"},
                                     {"type": "ControlVisibility", "touchOnly": true}]},
    {"name": "Gas", "components": [{"type": "Widget", "anchor": "bottom-right", "size": [100, 100]}, {"type": "Image"},
                                   {"type": "Button"}, {"type": "ControlVisibility", "inCarOnly": true}]}]}]})";

class UiLayersTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kLayers);
  }
  void TearDown() override { ControlVisibility::setTouchInUse(false); }
  std::vector<std::string> drawn() {
    std::vector<std::string> order;
    UiLayout::visit([&](Object& o, const Rect&) { order.push_back(o.name); });
    return order;
  }
};

TEST_F(UiLayersTest, APanelThatCoversTheViewLiesAboveTheHudOfEveryCanvas) {
  // Pause belongs to the lower canvas, yet its Overlay component puts it and its child after
  // everything in Tasks. Stick and Gas are missing because no touch has been used and no car is
  // being driven.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"Hud", "Tasks", "TasksBtn", "Pause", "Resume"}));
  EXPECT_EQ(UiLayout::hitTest({50, 25}).widget, find("/Hud/Pause"));  // the higher canvas's button lies beneath
  EXPECT_EQ(UiLayout::hitTest({640, 360}).widget, find("/Hud/Pause/Resume"));
  find("/Hud/Pause")->setActive(false);
  EXPECT_EQ(UiLayout::hitTest({50, 25}).widget, find("/Tasks/TasksBtn"));
  EXPECT_TRUE(UiLayout::openOverlays().empty());
}

TEST_F(UiLayersTest, TouchControlsShowOnlyOnceTouchIsUsedAndDrivingOnlyInTheCar) {
  // Pause stretches over the whole canvas and would take both presses. The points are the centres
  // of the corner controls: Stick spans x 0 to 100 and y 620 to 720, Gas x 1180 to 1280.
  find("/Hud/Pause")->setActive(false);
  EXPECT_EQ(UiLayout::hitTest({50, 670}).widget, nullptr);
  EXPECT_EQ(UiLayout::hitTest({1230, 670}).widget, nullptr);
  ControlVisibility::setTouchInUse(true);
  EXPECT_EQ(UiLayout::hitTest({50, 670}).widget, find("/Hud/Stick"));
  EXPECT_TRUE(find("/Hud/Gas")->activeSelf());  // hidden where it is drawn and pressed, not switched off
}

}  // namespace
}  // namespace dl::test
