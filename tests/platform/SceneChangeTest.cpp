/*
 * Checks how a running engine replaces its scene, either by a plain request or by a load in the
 * background. The fixture starts in the menu scene; each test asks for another scene by number,
 * runs frames, and then reads the active index and the update and onDestroy calls recorded by the
 * probes. A request changes nothing by itself: its effect is checked after runFrames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

class ProbeStage : public Component {
 public:
  void update() override { record(object().name + ":update"); }
  void onDestroy() override { record(object().name + ":onDestroy"); }
};

// The empty body still makes the class known by name to the scene texts.
DL_COMPONENT(ProbeStage) {}

// Scene 0 is the menu, 1 the level, 2 a file with a fault.
class SceneChangeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    assets.addScene("menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "ProbeStage"}]}]})");
    assets.addScene("level.json", R"({"objects": [{"name": "Level", "components": [{"type": "ProbeStage"}]}]})");
    assets.addScene("broken.json", R"({"objects": [{"name": "Level", "components": [{"type": "ProbeGhost"}]}]})");
    startEngine();
    // Loads without running a frame, so the menu is live and has no recorded update when a test
    // begins.
    engine().loadSceneNow(engine().sceneFile(0), 0);
  }
  int activeIndex() { return engine().activeScene()->buildIndex(); }
};

TEST_F(SceneChangeTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
  engine().loadScene(1);
  runFrames(1);
  // Menu still gets its update in the frame of the request, and Level does not update until the
  // following frame.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Menu:update", "Menu:onDestroy"}));
  EXPECT_EQ(activeIndex(), 1);
  runFrames(1);
  EXPECT_EQ(countRecorded("Level:update"), 1);
}

TEST_F(SceneChangeTest, RefusedLoadLogsTheFaultAndTheCurrentSceneKeepsRunning) {
  engine().loadScene(2);
  runFrames(3);
  EXPECT_TRUE(logged("broken.json: object /Level, component ProbeGhost: unknown class"));
  EXPECT_EQ(activeIndex(), 0);
  // Three updates in three frames and no onDestroy: the load is refused before the old scene is
  // touched.
  EXPECT_EQ(countRecorded("Menu:update"), 3);
  EXPECT_EQ(countRecorded("Menu:onDestroy"), 0);

  engine().loadScene(1);
  runFrames(1);
  EXPECT_EQ(activeIndex(), 1) << "a refused load does not block the next one";
}

TEST_F(SceneChangeTest, SceneNumberOutsideTheBuildListIsLoggedAndIgnored) {
  engine().loadScene(7);
  runFrames(1);
  EXPECT_TRUE(logged("Scene 7 is not in the build list"));
  EXPECT_EQ(activeIndex(), 0);
}

TEST_F(SceneChangeTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(1);
  // Has to be cleared before a frame runs, because a load left at its default activates on the
  // next one.
  load->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(load->progress, 0);

  runFrames(5);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(activeIndex(), 0);
  EXPECT_EQ(countRecorded("Menu:update"), 5);

  load->allowSceneActivation = true;
  runFrames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1);
  EXPECT_EQ(activeIndex(), 1);
  EXPECT_EQ(countRecorded("Menu:onDestroy"), 1);
}

TEST_F(SceneChangeTest, BackgroundLoadAllowedFromTheStartActivatesOnTheNextFrame) {
  std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(1);
  runFrames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(activeIndex(), 1);
}

}  // namespace
}  // namespace dl::test
