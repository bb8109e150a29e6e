/*
 * Plays the filling scenes of CutScene_Handler: activating its object starts a progress bar that
 * runs down, and at zero the handler refills a gauge, updates the HUD and cash, and switches lists
 * of objects on and off. A test calls startWith() first, then sets gauges or cash, and only then
 * starts the scene. Some tests stop the scene or quit halfway to see what is still applied. The
 * refill arithmetic is also checked alone through the static RefilledLevel.
 */
#include "guidance/CutScene_Handler.h"

#include <gtest/gtest.h>

#include <string>

#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

// A power of two is exact in binary, so adding up frame times brings in no rounding error.
constexpr float kStep = 1.0f / 64;

struct EndCase {
  int id;
  float before;
  float after;
};

class EndActionTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndActionTest, TheGaugeAfterTheScene) {
  EXPECT_FLOAT_EQ(CutScene_Handler::RefilledLevel(GetParam().id, GetParam().before), GetParam().after);
}

// Id 0 adds 0.2 and id 1 adds 0.5, both capped at 1: 0.85 + 0.2 = 1.05 becomes 1. Ids 2 and 3 fill
// the tank from any level, and other ids return the level unchanged.
INSTANTIATE_TEST_SUITE_P(EndActions, EndActionTest,
                         ::testing::Values(EndCase{0, 0.7f, 0.9f}, EndCase{0, 0.85f, 1}, EndCase{0, 0.8f, 1.0f},
                                           EndCase{0, 0, 0.2f}, EndCase{1, 0.5f, 1}, EndCase{1, 0.6f, 1},
                                           EndCase{1, 0.2f, 0.7f}, EndCase{2, 0.3f, 1}, EndCase{2, 0, 1},
                                           EndCase{3, 0.1f, 1}, EndCase{7, 0.4f, 0.4f}, EndCase{-1, 0.4f, 0.4f}));

// Returns a comma-separated run of objects without enclosing brackets. The scene object starts
// inactive, so a test decides when it begins. Pouring is switched on at the start; Done and
// Waiting change only at the end.
std::string actionScene(int id, float step) {
  return R"({"name": "Scene", "active": false, "components": [{"type": "CutScene_Handler", "id": )" +
         std::to_string(id) + R"(, "cutscenPregressCanvas": "/Progress", "timeToComplete": )" + std::to_string(step) +
         R"(, "enableItemsAtStart": ["/Pouring"], "enableItems": ["/Done"], "disableItems": ["/Waiting"]}]},
    {"name": "Progress", "active": false, "children": [{"name": "Frame", "children": [
      {"name": "Bar", "components": [{"type": "Image"}]}]}]},
    {"name": "Pouring", "active": false}, {"name": "Done", "active": false}, {"name": "Waiting"},
    {"name": "GasolineCan"})";
}

class CutSceneTest : public GameSceneTest {
 protected:
  /// A returning run (or the first run) with the gauges and cash set before the scene starts.
  void startWith(int id, float step = 0.1f, bool firstRun = false) {
    load(actionScene(id, step));
    // The key is 0 for a first run. It has to be set before the first frame, because a first run
    // starts with empty tanks.
    Keys::istTimeStart.set(firstRun ? 0 : 1);
    runFrames(1, kStep);
    controller().itemInHand = find("/GasolineCan");
  }
  CutScene_Handler& scene() { return *component<CutScene_Handler>("/Scene"); }
  float bar() { return component<Image>("/Progress/Frame/Bar")->fillAmount; }
  void play() { find("/Scene")->setActive(true); }
  /// Runs until the scene has ended; the seconds it took.
  double playToEnd() {
    // The five-second limit in the loop below keeps a scene that never ends from hanging the test;
    // the time returned is then too long for the duration checks.
    double from = engine().time();
    play();
    while (active("/Scene") && engine().time() - from < 5) runFrames(1, kStep);
    return engine().time() - from;
  }
};

TEST_F(CutSceneTest, PouringGasolineRaisesTheGaugeAndRewritesTheFuelText) {
  startWith(0);
  gauge("Gasoline").setFillAmount(0.7f);
  play();
  EXPECT_TRUE(active("/Progress"));
  EXPECT_FALSE(active("/HUD/CrossHair"));
  EXPECT_FALSE(active("/HUD/ItemName"));
  EXPECT_TRUE(active("/Pouring"));
  // No frame has run since play(), so activation itself takes the first step: 1 - 0.1 = 0.9.
  EXPECT_NEAR(bar(), 0.9f, 1e-6f) << "the first step at once";
  runFor(1.2f, kStep);
  EXPECT_FALSE(active("/Scene"));
  EXPECT_NEAR(gauge("Gasoline").fillAmount, 0.9f, 1e-6f);
  EXPECT_EQ(text("/HUD/Fuel").text, "Fuel: 90%");
  EXPECT_FALSE(controller().itemInHand) << "the can left the hand";
  EXPECT_TRUE(active("/HUD/CrossHair"));
  EXPECT_TRUE(active("/HUD/ItemName"));
  EXPECT_FALSE(active("/Progress"));
  EXPECT_TRUE(active("/Done"));
  EXPECT_FALSE(active("/Waiting"));
  EXPECT_EQ(bar(), 1) << "full again for the next run";
}

TEST_F(CutSceneTest, ANearlyFullTankIsFilledUp) {
  startWith(0);
  gauge("Gasoline").setFillAmount(0.85f);
  playToEnd();
  EXPECT_EQ(gauge("Gasoline").fillAmount, 1);
  EXPECT_EQ(text("/HUD/Fuel").text, "Fuel: 100%");
}

TEST_F(CutSceneTest, ABarOfFifthsTakesSixSteps) {
  startWith(0, 0.2f);
  // Taking 0.2f from 1 five times leaves about 3e-8 instead of zero, so a sixth step is needed: 6
  // x 0.2 = 1.2 seconds.
  EXPECT_NEAR(playToEnd(), 1.2, 0.05);
}

TEST_F(CutSceneTest, ABarOfTenthsTakesAboutASecond) {
  startWith(1, 0.1f);
  EXPECT_NEAR(playToEnd(), 1.0, 0.12) << "ten steps, or eleven when rounding leaves a remainder";
}

TEST_F(CutSceneTest, AnEmptyBarEndsTheSceneAtOnce) {
  startWith(1);
  // The bar is tested for empty before the first wait, so the scene ends inside play(), without a
  // frame. The refill still applies: 0.4 + 0.5 = 0.9.
  component<Image>("/Progress/Frame/Bar")->setFillAmount(0);
  gauge("Coolant").setFillAmount(0.4f);
  play();
  EXPECT_FALSE(active("/Scene"));
  EXPECT_NEAR(gauge("Coolant").fillAmount, 0.9f, 1e-6f);
  EXPECT_TRUE(active("/HUD/CrossHair")) << "the cross-hair comes back";
}

TEST_F(CutSceneTest, StoppedMidwayItAppliesNothing) {
  startWith(2);
  gauge("Oil").setFillAmount(0.3f);
  play();
  runFor(0.3f, kStep);
  find("/Scene")->setActive(false);
  // Two more seconds would be ample for the countdown to finish if it had survived the
  // deactivation.
  runFor(2, kStep);
  EXPECT_NEAR(gauge("Oil").fillAmount, 0.3f, 1e-6f);
  EXPECT_TRUE(active("/Progress")) << "nothing ended the scene";
}

TEST_F(CutSceneTest, AFirstFillingOfAnEmptyTankInTheFirstRunIsAnAssemblyStep) {
  startWith(2, 0.1f, true);
  ASSERT_EQ(gauge("Oil").fillAmount, 0) << "the first run starts with empty tanks";
  playToEnd();
  EXPECT_EQ(controller().carPartsAssembled, 1);
  EXPECT_EQ(gauge("Oil").fillAmount, 1);
  // The second filling differs from the first only in its starting level, so the unchanged count
  // comes from the tank not being empty.
  gauge("Oil").setFillAmount(0.5f);
  controller().itemInHand = find("/GasolineCan");
  playToEnd();
  EXPECT_EQ(controller().carPartsAssembled, 1) << "a tank with oil in it counts for nothing";
}

TEST_F(CutSceneTest, OnAReturningRunFillingAnEmptyTankIsNoAssemblyStep) {
  startWith(0);
  gauge("Gasoline").setFillAmount(0);
  playToEnd();
  EXPECT_EQ(controller().carPartsAssembled, 0);
}

TEST_F(CutSceneTest, ThePumpFillsTheTankForAHundred) {
  startWith(3, 0.05f);
  // The price comes off both the saved key and the controller's own total: 250 - 100 = 150.
  Keys::cash.set(250);
  gauge("Gasoline").setFillAmount(0.1f);
  playToEnd();
  EXPECT_EQ(gauge("Gasoline").fillAmount, 1);
  EXPECT_EQ(Keys::cash.get(), 150);
  EXPECT_EQ(controller().playerTotalCash, 150);
  EXPECT_EQ(text("/HUD/Fuel").text, "Fuel: 100%");
  EXPECT_TRUE(controller().itemInHand) << "nothing leaves the hand at the pump";
}

TEST_F(CutSceneTest, QuittingMidPourFinishesTheFillAndSavesIt) {
  startWith(0);
  gauge("Gasoline").setFillAmount(0.3f);
  play();
  runFor(0.3f, kStep);
  ASSERT_TRUE(active("/Scene"));
  // No frame follows, so quit() itself must finish the fill and do so before the gauge is saved:
  // 0.3 + 0.2 = 0.5.
  engine().quit();
  EXPECT_FALSE(active("/Scene"));
  EXPECT_NEAR(Keys::gasolineAmount.get(), 0.5f, 1e-6f);
  EXPECT_FALSE(controller().itemInHand) << "the can was poured";
}

TEST_F(CutSceneTest, ASceneWithoutEndOnlyAppliesItsStartLists) {
  // With this id no countdown starts, so the bar stays hidden, the cross-hair stays on and the end
  // lists are never applied.
  startWith(CutScene_Handler::kNoEnd);
  play();
  runFor(3, kStep);
  EXPECT_TRUE(active("/Scene"));
  EXPECT_TRUE(active("/Pouring"));
  EXPECT_FALSE(active("/Progress"));
  EXPECT_TRUE(active("/HUD/CrossHair"));
  EXPECT_FALSE(active("/Done"));
}

}  // namespace
}  // namespace dl::test
