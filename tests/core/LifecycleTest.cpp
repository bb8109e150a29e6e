/*
 * Follows a game session through its controller: instructions, countdown, game over, quitting and
 * the change of scene. Each test calls startScene itself, because the saved flag passed there
 * decides whether the countdown runs. Time moves just through runFrames, so results that arrive a
 * frame later, such as the ad service's answer, need an explicit frame before they are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CoreFixture.h"
#include "core/SavedKeys.h"
#include "platform/fps/FirstPersonHost.h"
#include "wildlife/HealthBar.h"

namespace dl::test {
namespace {

// Counts entries equal to the whole line, so a longer message containing the text is not included.
long countLog(const std::string& line) { return std::count(Log::lines().begin(), Log::lines().end(), line); }

class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, GameOverTwiceShowsThePanelAndAsksForAReviewAndAnAdEachTime) {
  startScene();
  gc().GameOver();
  // Hidden by hand, so that the panel can be visible at the end only if the second call shows it
  // again.
  find("/HUD/GameOver")->setActive(false);
  gc().GameOver();
  EXPECT_TRUE(gc().isGameOver);
  EXPECT_TRUE(find("/HUD/GameOver")->activeSelf());
  EXPECT_EQ(countLog("Review flow requested"), 2);
  runFrames(1);  // the ad service answers a frame later; it is not ready yet, so both shows fail
  EXPECT_EQ(countLog("OnShowFailure"), 2);
}

TEST_F(LifecycleTest, AnInstructionOutsideTheTableShowsThePanelWithTheLastText) {
  startScene();
  gc().SetInstruction(2);
  EXPECT_EQ(refs().InstructionText->text, "Refill coolant to get rid of scale deposits");
  // Closing the panel first separates the two effects: index 7 must open it again yet leave the
  // text of index 2 in place.
  find("/HUD/Instruction")->setActive(false);
  gc().SetInstruction(7);
  EXPECT_TRUE(find("/HUD/Instruction")->activeSelf());
  EXPECT_EQ(refs().InstructionText->text, "Refill coolant to get rid of scale deposits");
}

TEST_F(LifecycleTest, QuittingTheApplicationSavesTheGauges) {
  startScene();
  // Three different levels, so that a gauge saved under another's key would be noticed.
  refs().gasolineFillImg->setFillAmount(0.4f);
  refs().coolantFillImg->setFillAmount(0.3f);
  refs().engineOilFillImg->setFillAmount(0.2f);
  engine().quit();
  EXPECT_FLOAT_EQ(Keys::gasolineAmount.get(), 0.4f);
  EXPECT_FLOAT_EQ(Keys::coolantAmount.get(), 0.3f);
  EXPECT_FLOAT_EQ(Keys::engineOilAmount.get(), 0.2f);
}

// Frames of half a second keep the countdown's arithmetic exact.
TEST_F(LifecycleTest, TheCountdownEndsTheGameOneFrameAfterItPassesZero) {
  startScene(0);
  gc().GameStarted();
  // 239 half seconds are 119.5 s of the 120, leaving 0.5. The text shows the whole seconds left
  // plus one, hence "00:01".
  runFrames(239, 0.5f);
  EXPECT_EQ(refs().timerTxt->text, "00:01");
  // 0.5 - 0.7 is -0.2, which shows as "00:00". The end of the game is decided on the following
  // frame, so nothing is logged yet.
  runFrames(1, 0.7f);  // now below zero
  EXPECT_EQ(refs().timerTxt->text, "00:00");
  EXPECT_FALSE(gc().isGameOver);
  EXPECT_FALSE(logged("Time has run out!"));
  runFrames(1, 0.5f);
  EXPECT_TRUE(logged("Time has run out!"));
  EXPECT_TRUE(gc().isGameOver);
  EXPECT_FALSE(find("/HUD/Timer")->activeSelf());
  EXPECT_TRUE(find("/HUD/GameOver")->activeSelf());
  EXPECT_EQ(component<Text>("/HUD/GameOver/Reason")->text, "Time has run out!");
}

TEST_F(LifecycleTest, TheCountdownTurnsRedWithTenToElevenSecondsLeftAndStaysRed) {
  startScene(0);
  gc().GameStarted();
  Image* widget = find("/HUD/Timer")->getComponent<Image>();
  // 120 - 109 leaves exactly 11 s, shown as "00:12" and still white. The next half second gives
  // 10.5 s and the red colour.
  runFrames(218, 0.5f);  // 11 s left
  EXPECT_EQ(refs().timerTxt->text, "00:12");
  EXPECT_EQ(widget->color, (Color{1, 1, 1, 1}));
  runFrames(1, 0.5f);
  EXPECT_EQ(refs().timerTxt->text, "00:11");
  EXPECT_EQ(widget->color, (Color{1, 0, 0, 1}));
  // Two more seconds leave 8.5, outside the span that turns the widget red, so the colour has to
  // persist.
  runFrames(4, 0.5f);
  EXPECT_EQ(widget->color, (Color{1, 0, 0, 1}));
}

TEST_F(LifecycleTest, OnAReturningStartTheCountdownWidgetShowsButDoesNotCount) {
  startScene(1);
  gc().GameStarted();
  runFrames(20, 0.5f);
  EXPECT_TRUE(find("/HUD/Timer")->activeSelf());
  EXPECT_EQ(refs().timerTxt->text, "02:00") << "the scene's text";
}

TEST_F(LifecycleTest, TheFirstPersonKitHearsFromTheControllerAndReportsBack) {
  startScene();
  EXPECT_FALSE(FirstPersonHost::playerInCar());
  // Set directly on the controller, without getting into the car, to show that the kit asks the
  // controller for its current value.
  gc().isPlayerInCar = true;
  EXPECT_TRUE(FirstPersonHost::playerInCar());

  FirstPersonHost::notifyHealth(35);
  EXPECT_EQ(find("/HealthBar")->getComponent<HealthBar>()->healthGui, 35);

  FirstPersonHost::notifyGameOver();
  EXPECT_TRUE(gc().isGameOver);
  EXPECT_TRUE(find("/HUD/GameOver")->activeSelf());
  EXPECT_EQ(component<Text>("/HUD/GameOver/Reason")->text, "You died!");
}

TEST_F(LifecycleTest, TheControllerGivesUpTheKitWhenItsSceneGoes) {
  startScene();
  ASSERT_NE(FirstPersonHost::host(), nullptr);
  // Loading replaces one controller with another. The old one's departure must not clear the
  // registration of the new one, so the host is checked again and then asked through the new
  // controller.
  engine().loadSceneNow(engine().sceneFile(0), 0);
  EXPECT_NE(FirstPersonHost::host(), nullptr) << "the new scene's controller took over";
  gc().isPlayerInCar = true;
  EXPECT_TRUE(FirstPersonHost::playerInCar());
}

}  // namespace
}  // namespace dl::test
