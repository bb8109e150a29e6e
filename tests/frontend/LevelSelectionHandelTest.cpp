/*
 * Builds a level selection screen with four levels from JSON and drives it through saved keys,
 * direct calls and calls by name. The fixture writes the pictures and three other scenes before it
 * starts the engine, and a test sets the keys before its first frame, because that frame does the
 * unlocking. The buttons' states are then read back as lists in level order. The mapping from
 * level to scene number is a static function and is tested without an engine.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/SavedKeys.h"
#include "frontend/LevelSelectionHandel.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

constexpr int kLevels = 4;

// One loop fills all five lists, so index i means the same level in the paths, sprites, panels and
// buttons. Index 0 gets no separator, which keeps the JSON arrays valid.
std::string levelScene() {
  std::string levels, sprites, panels, briefs, buttons;
  for (int i = 0; i < kLevels; ++i) {
    std::string n = std::to_string(i), sep = i ? ", " : "";
    levels += sep + "\"/Screen/Levels/L" + n + "\"";
    sprites += sep + "\"Levels/Open" + n + "\"";
    panels += sep + "\"/Screen/Briefs/B" + n + "\"";
    // Buttons start closed and without a sprite, so one found open or pictured was changed by the
    // screen.
    buttons += sep + R"({"name": "L)" + n +
               R"(", "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]})";
    briefs += sep + R"({"name": "B)" + n + R"(", "active": false})";
  }
  return R"({"objects": [{"name": "Screen", "components": [{"type": "AudioSource", "playOnAwake": false},
      {"type": "LevelSelectionHandel", "levels": [)" +
         levels + R"(], "levelsActiveSprite": [)" + sprites + R"(], "brifPanels": [)" + panels +
         R"(], "soundManager": "/Screen/Sound", "bar": "/Screen/Bar"}],
    "children": [{"name": "Levels", "children": [)" +
         buttons + R"(]}, {"name": "Briefs", "children": [)" + briefs +
         R"(]}, {"name": "Sound", "components": [{"type": "AudioSource", "playOnAwake": false}]},
      {"name": "Bar", "active": false}]}]})";
}

class LevelSelectionHandelTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The scene names a sprite without folder root and extension: "Levels/Open2" is
    // resources/Levels/Open2.png.
    for (int i = 0; i < kLevels; ++i) assets.write("resources/Levels/Open" + std::to_string(i) + ".png", "png");
    // These take build indexes 0 to 2, so the screen started after them is scene 3.
    for (const char* scene : {"zero.json", "one.json", "two.json"}) assets.addScene(scene, kEmptyScene);
    startEngine(levelScene());
  }

  LevelSelectionHandel* screen() { return find("/Screen")->getComponent<LevelSelectionHandel>(); }
  std::vector<bool> pressable() {
    std::vector<bool> out;
    for (int i = 0; i < kLevels; ++i)
      out.push_back(find("/Screen/Levels/L" + std::to_string(i))->getComponent<Button>()->interactable);
    return out;
  }
  // The sprite is reduced to a bool: this tells whether a button has a picture, not which one.
  std::vector<bool> pictured() {
    std::vector<bool> out;
    for (int i = 0; i < kLevels; ++i)
      out.push_back(find("/Screen/Levels/L" + std::to_string(i))->getComponent<Image>()->sprite);
    return out;
  }
};

// One case: the two saved keys before the first frame, and the expected buttons, which serve for
// both the pressable and the pictured check.
struct Road {
  int flag, unlocked;
  std::vector<bool> pressable;
};

class UnlockRoadTest : public LevelSelectionHandelTest, public ::testing::WithParamInterface<Road> {};

// Whatever the road, a button's picture follows whether it can be pressed: its
// level's picture when open, the scene's padlock (no picture here) when not.
TEST_P(UnlockRoadTest, UnlocksTheButtonsOfItsRoadAndLowersTheFlag) {
  Keys::showLevelSelection.set(GetParam().flag);
  Keys::unlockLevel.set(GetParam().unlocked);
  runFrames(1);
  EXPECT_EQ(pressable(), GetParam().pressable);
  EXPECT_EQ(pictured(), GetParam().pressable);
  EXPECT_EQ(Keys::showLevelSelection.get(), 0);
  EXPECT_EQ(screen()->currentLevel, GetParam().unlocked);
  EXPECT_TRUE(logged("currentLevel " + std::to_string(GetParam().unlocked)));
  // Flags 0 and 1 can open the same buttons, as with a count of 2, so this log line is what tells
  // the two roads apart.
  EXPECT_EQ(logged("unlock fun"), GetParam().flag != 1);
}

const std::vector<bool> kAll(kLevels, true);

INSTANTIATE_TEST_SUITE_P(Roads, UnlockRoadTest,
                         ::testing::Values(Road{0, 0, {true, false, false, false}},  // first launch
                                           Road{0, 2, {true, true, true, false}},    // ordinary: one more than the count
                                           // flag: the levels earned, and the one just earned open as well
                                           Road{1, 2, {true, true, true, false}},
                                           Road{1, 0, {true, false, false, false}},  // flag with nothing earned
                                           Road{0, 50, kAll},  // counts past the buttons stop at the end
                                           Road{1, 50, kAll}));

struct LevelScene {
  int level, scene;
};

class LevelSceneTest : public ::testing::TestWithParam<LevelScene> {};

TEST_P(LevelSceneTest, LevelsFourToTenPlaySceneTwoAndEveryOtherNumberSceneOne) {
  EXPECT_EQ(LevelSelectionHandel::SceneForLevel(GetParam().level), GetParam().scene);
}

// 3 and 4 stand on either side of the lower bound, 10 and 11 on either side of the upper one.
// Zero, negative numbers and the extremes of int must fall through to scene 1.
INSTANTIATE_TEST_SUITE_P(Levels, LevelSceneTest,
                         ::testing::Values(LevelScene{3, 1}, LevelScene{4, 2}, LevelScene{10, 2}, LevelScene{11, 1},
                                           LevelScene{0, 1}, LevelScene{-1, 1}, LevelScene{INT_MIN, 1},
                                           LevelScene{INT_MAX, 1}));

TEST_F(LevelSelectionHandelTest, AStartedLevelIsRecordedAtThePressAndItsSceneLoadsTwoSecondsLater) {
  runFrames(1);
  screen()->LoadLevel(7);
  EXPECT_EQ(Keys::levelPlayed.get(), 7);
  EXPECT_TRUE(find("/Screen/Bar")->activeSelf());
  runSeconds(1.9f);
  // The -1 is the default passed in, so getting it back shows that nothing has been stored under
  // this name 1.9 seconds after the press.
  EXPECT_EQ(engine().store().getInt("CurrentLevel", -1), -1);
  EXPECT_EQ(engine().activeScene()->buildIndex(), 3);
  // 1.9 + 0.2 = 2.1 seconds, just past the delay. Level 7 lies between 4 and 10, hence scene 2.
  runSeconds(0.2f);
  EXPECT_EQ(engine().activeScene()->buildIndex(), 2);
  EXPECT_EQ(Keys::currentLevel.get(), 7);
}

// Buttons reach both forms by name: with a level number, that one level's button
// is opened with its picture; without one, the ordinary road runs, pictures too.
TEST_F(LevelSelectionHandelTest, LevelUnlockByNameTakesTheFormOfItsArgument) {
  Keys::unlockLevel.set(0);
  runFrames(1);
  // Level 3 opens although the saved count is 0, and levels 1 and 2 stay closed: the numbered form
  // does not fill the gap.
  Binding{find("/Screen"), "LevelUnlock", 3}.call();
  EXPECT_EQ(pressable(), (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(pictured(), (std::vector<bool>{true, false, false, true}));
  Keys::unlockLevel.set(1);
  // With no bound argument, the object handed to call() must not be taken for a level number. A
  // count of 1 opens buttons 0 and 1, and button 3 stays open from the call before.
  Binding{find("/Screen"), "LevelUnlock", {}}.call(find("/Screen/Levels/L1"));  // a button passes itself
  EXPECT_EQ(pressable(), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(pictured(), (std::vector<bool>{true, true, false, true}));
}

TEST_F(LevelSelectionHandelTest, ABriefingOpensTheLevelsPanel) {
  runFrames(1);
  // The argument is a zero-based index, so 2 opens B2; B1 is checked to catch a shift by one.
  screen()->OpenBrifPanel(2);
  EXPECT_TRUE(find("/Screen/Briefs/B2")->activeSelf());
  EXPECT_FALSE(find("/Screen/Briefs/B1")->activeSelf());
}

}  // namespace
}  // namespace dl::test
