// The window's scenario commands as a headless run meets them.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/EngineFixture.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/ProbeReceiver.h"

namespace dl::test {
namespace {

// Play's click calls Tap on Menu's ProbeReceiver, so a successful press shows up as "Menu:Tap".
// Hidden and Loading start inactive. Loading sorts at 5 and its Cover stretches over the whole
// canvas, so activating it lays an image over Play.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Menu", "components": [{"type": "ProbeReceiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "Widget", "size": [200, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Menu", "operation": "Tap"}]}],
     "children": [{"name": "Label", "components": [{"type": "Widget", "anchor": "stretch"}, {"type": "Text"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Widget"}, {"type": "Button"}]},
    {"name": "Keys", "components": [{"type": "KeyBinding", "key": "Return", "button": "/Canvas/Play"}]}]},
  {"name": "Loading", "active": false, "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
    {"name": "Cover", "components": [{"type": "Widget", "anchor": "stretch"}, {"type": "Image"}]}]}]})";

class WindowCommandsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kMenu);
  }
  // Clears the output first, so a check reads the latest script's messages alone. The result is 0
  // when the script passes, 1 when a click fails and 2 when a command needs the window.
  int play(const std::string& script) {
    out.str("");
    return ScenarioRunner(engine(), out).runText(script, "test.scn");
  }
  std::ostringstream out;
};

TEST_F(WindowCommandsTest, ClickPressesTheButtonAtItsMiddle) {
  // Label has no Button of its own, so the second click has to reach the one on its parent and
  // gives the second Tap.
  EXPECT_EQ(play("click /Canvas/Play\nclick /Canvas/Play/Label\n"), 0) << out.str();
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Menu:Tap", "Menu:Tap"}));
}

TEST_F(WindowCommandsTest, ClickFailsOnWhatCoversOrHidesItsTarget) {
  // While Loading is inactive its Cover blocks nothing and the same click succeeds, as in the test
  // above.
  find("/Loading")->setActive(true);
  EXPECT_EQ(play("click /Canvas/Play\n"), 1);
  EXPECT_NE(out.str().find("/Loading/Cover on top of it"), std::string::npos) << out.str();
  EXPECT_EQ(play("click /Canvas/Hidden\n"), 1);
  EXPECT_NE(out.str().find("hidden"), std::string::npos) << out.str();
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(WindowCommandsTest, KeyFiresTheScenesBindings) {
  // The lower-case "return" still matches the binding for "Return". Escape is bound to nothing,
  // which adds no call and does not fail the script.
  EXPECT_EQ(play("key return\nkey Escape\n"), 0) << out.str();
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Menu:Tap"}));
}

TEST_F(WindowCommandsTest, ScreenChecksNeedTheWindow) {
  for (const char* line : {"expect-drawn /Canvas/Play", "expect-not-blank", "screenshot out.png",
                           "measure-brightness sky 0 0 100 100"}) {
    EXPECT_EQ(play(line), 2) << line;
    EXPECT_NE(out.str().find("run without --headless"), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace dl::test
