/*
 * Follows a scene load from the request to the switch: LoadSceneManager takes a scene number and
 * an optional callback, a canvas with a progress bar covers the wait, and the new scene becomes
 * active after ten seconds. The number and callback wait in LoadingScreenSettings meanwhile. Each
 * test calls begin() first, since it writes the settings and starts the engine, and then steps the
 * clock to look at the active scene's build index and at the canvas.
 */
#include <gtest/gtest.h>

#include "frontend/LoadSceneManager.h"
#include "frontend/LoadingScreenSettings.h"
#include "frontend/LoadingScript.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

const std::vector<std::string> kHints = {"Mind the gauges.", "Lions bite.", "Sell to the trader."};

class LoadingScriptTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    copyGameAsset("resources/LoadingCanvas.json");
    assets.write("resources/Loading/Back.png", "png");
    assets.write("resources/Loading/Name.png", "png");
    // These scenes get build indexes 0 and 1, which leaves 2 for the empty scene that begin()
    // starts.
    assets.addScene("zero.json", R"({"objects": [{"name": "Zero"}]})");
    assets.addScene("one.json", R"({"objects": [{"name": "One"}]})");
  }

  // Both arguments are pasted into the settings as raw JSON. The pictures argument starts with the
  // background's value and goes on with the title's key and value, so a caller has to supply both.
  void begin(const std::string& hints = R"(["Mind the gauges.", "Lions bite.", "Sell to the trader."])",
             const std::string& pictures = R"("Loading/Back", "Loading_Screent_Title_Sprite": "Loading/Name")") {
    writeSettings(R"("Loading_Screen_Background_Sprite": )" + pictures + R"(, "Loading_Hint_Texts": )" + hints);
    startEngine(kEmptyScene);  // scene 2
  }

  int scene() { return engine().activeScene()->buildIndex(); }
  // Looked up afresh on each call and null without a canvas, because the canvas exists only while
  // a load is under way.
  LoadingScript* screen() {
    Object* o = find("/LoadingCanvas");
    return o ? o->getComponent<LoadingScript>() : nullptr;
  }
};

TEST_F(LoadingScriptTest, TheBarRunsTenSecondsThoughTheSceneIsReadyAtOnce) {
  begin();
  LoadSceneManager::SharedInstance()->LoadScene(1);
  runFrames(1);
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->backgroundImage->sprite->name, "Loading/Back");
  EXPECT_EQ(screen()->titleImage->sprite->name, "Loading/Name");
  runSeconds(9.9f, kFrame);
  ASSERT_EQ(scene(), 2);
  // About 9.9 of 10 seconds have passed, so the fill is near 0.99. The text shows whole percents
  // and may still stand one lower, so two values are accepted.
  EXPECT_NEAR(screen()->loadingBar->fillAmount, 0.99f, 0.01f);
  EXPECT_TRUE(screen()->percentText->text == "98%" || screen()->percentText->text == "99%")
      << screen()->percentText->text;
  EXPECT_TRUE(screen()->loadingBar->object().activeInHierarchy());
  runSeconds(0.2f, kFrame);
  EXPECT_EQ(scene(), 1);
  EXPECT_EQ(find("/LoadingCanvas"), nullptr);
}

TEST_F(LoadingScriptTest, TheCallbackRunsOnceJustBeforeTheNewSceneActivates) {
  begin();
  std::vector<int> seenIn;
  // Records the active scene at each run, so a single 2 proves both that the callback ran once and
  // that it ran before scene 1 took over.
  LoadSceneManager::SharedInstance()->LoadScene(1, [&] { seenIn.push_back(scene()); });
  runSeconds(12);
  EXPECT_EQ(seenIn, std::vector<int>{2});
  EXPECT_EQ(scene(), 1);
  EXPECT_FALSE(LoadingScreenSettings::loadingCallback);
}

TEST_F(LoadingScriptTest, ALaterRequestWithoutACallbackKeepsOneThatHasNotRun) {
  begin();
  int calls = 0;
  LoadSceneManager::SharedInstance()->LoadScene(1, [&] { ++calls; });
  // The second request replaces the scene number but leaves the stored callback: scene 0 loads and
  // the first request's callback still runs.
  LoadSceneManager::SharedInstance()->LoadScene(0);
  EXPECT_TRUE(LoadingScreenSettings::loadingCallback);
  EXPECT_EQ(LoadingScreenSettings::sceneNumber, 0);
  runSeconds(12);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scene(), 0);
}

TEST_F(LoadingScriptTest, ALoadAskedForFromAPausedGameStillCountsItsTenSeconds) {
  begin();
  // At scale 0 game time stands still. The scale of 1 expected afterwards shows that the load sets
  // it going again.
  engine().setTimeScale(0);
  LoadSceneManager::SharedInstance()->LoadScene(1);
  runSeconds(10.2f);
  EXPECT_EQ(engine().timeScale(), 1);
  EXPECT_EQ(scene(), 1);
}

TEST_F(LoadingScriptTest, HintsComeFromTheSettingsAndChangeOnlyAfterThreeSeconds) {
  begin();
  LoadSceneManager::SharedInstance()->LoadScene(1);
  runFrames(1);
  std::string shown = screen()->hintText->text;
  double lastDraw = 0;
  int draws = 0;
  // The loop has to end before the ten seconds do, because screen() is null once the canvas is
  // gone.
  for (int frame = 0; frame < 580; ++frame) {
    EXPECT_NE(std::find(kHints.begin(), kHints.end(), screen()->hintText->text), kHints.end());
    float before = screen()->hintTimer;
    runFrames(1);
    // The timer grows between draws, so a fall marks a draw. Comparing texts would miss a draw
    // that picks the same hint again.
    if (screen()->hintTimer < before) {
      EXPECT_GT(engine().time() - lastDraw, 3.0) << "hint drawn again too soon";
      lastDraw = engine().time();
      ++draws;
    }
  }
  EXPECT_EQ(draws, 3);
}

TEST_F(LoadingScriptTest, WithoutHintsTheLineStaysEmptyAndTheSceneStillLoads) {
  begin("[]");
  LoadSceneManager::SharedInstance()->LoadScene(1);
  runFrames(1);
  EXPECT_EQ(screen()->hintText->text, "");
  runSeconds(10.2f);
  EXPECT_EQ(scene(), 1);
}

// Pictures the settings leave out or name without a file: no flat box where the
// title would be, and an opaque plain background over the scene that asked.
TEST_F(LoadingScriptTest, WithoutItsPicturesTheScreenDrawsNoEmptyBoxes) {
  // SetUp writes no file for this background, so the name is given but cannot be loaded.
  begin("[]", R"("Loading/Gone", "Loading_Screent_Title_Sprite": "")");
  LoadSceneManager::SharedInstance()->LoadScene(1);
  runFrames(1);
  EXPECT_FALSE(screen()->titleImage->object().activeSelf());
  EXPECT_EQ(screen()->backgroundImage->sprite, nullptr);
  EXPECT_EQ(screen()->backgroundImage->color, LoadingScript::kPlainBackground);
  EXPECT_TRUE(screen()->loadingBar->object().activeInHierarchy());
  runSeconds(10.2f);
  EXPECT_EQ(scene(), 1);
}

TEST_F(LoadingScriptTest, TheServiceOutlivesTheScenesItLoads) {
  begin();
  LoadSceneManager* service = LoadSceneManager::SharedInstance();
  EXPECT_EQ(service->object().name, "LoadSceneManager");
  service->LoadScene(1);
  runSeconds(10.2f);
  // The same address after the switch shows that the service was kept, not made again in the new
  // scene.
  EXPECT_EQ(LoadSceneManager::SharedInstance(), service);
}

}  // namespace
}  // namespace dl::test
