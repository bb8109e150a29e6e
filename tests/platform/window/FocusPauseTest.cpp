/*
 * Calls FocusPause::windowLostFocus directly, in place of a real window event, and checks whether
 * the button named by the scene's FocusPause component gets pressed. The press shows up as a Tap
 * on the probe. It is held back when an active overlay already holds the controls, or when no
 * FocusPause component is active.
 */
#include "platform/window/FocusPause.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/Input.h"

namespace dl::test {
namespace {

// PauseBtn only records a Tap and does not open the Pause panel, so a test that needs the game
// paused switches the panel on itself.
constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "ProbeReceiver"}]},
  {"name": "Player", "components": [{"type": "FirstPersonController"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "PauseBtn", "components": [{"type": "Widget", "anchor": "top-left", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Game", "operation": "Tap"}]}]},
    {"name": "FocusPause", "components": [{"type": "FocusPause", "button": "/Hud/PauseBtn"}]},
    {"name": "Pause", "active": false, "components": [{"type": "Widget", "anchor": "stretch"},
      {"type": "Image"}, {"type": "Overlay", "holdsControls": true}]}]}]})";

class FocusPauseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::reset();
    startEngine(kScene);
    runFrames(1);
  }
};

TEST_F(FocusPauseTest, LosingTheKeyboardPressesThePauseOnce) {
  FocusPause::windowLostFocus();
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"}));
}

TEST_F(FocusPauseTest, AGameAlreadyPausedOrWithoutThePauseStaysAsItIs) {
  find("/Hud/Pause")->setActive(true);  // the pause panel holds the controls
  runFrames(1);
  FocusPause::windowLostFocus();
  // The panel goes off before the second half; otherwise it alone could explain why nothing is
  // pressed.
  find("/Hud/Pause")->setActive(false);
  find("/Hud/FocusPause")->setActive(false);  // a scene without it: the menu
  runFrames(1);
  FocusPause::windowLostFocus();
  EXPECT_TRUE(recordedCalls().empty());
}

}  // namespace
}  // namespace dl::test
