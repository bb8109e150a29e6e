/*
 * Drives the car with simulated frames and watches the three gauges fall. Frames last 1/60 s
 * unless a length is given, so waits in seconds turn into frame counts. Holding the throttle first
 * runs a wait for each fluid, 10 s for gasoline and 15 s for coolant, and then takes 0.0002 for
 * each sixtieth of a second. The gauge images hold the levels, and the controller reacts to low
 * and empty ones.
 */
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/physics/VehicleController.h"

namespace dl::test {
namespace {

class FluidsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    startScene();
    // Filled before getting in, so that no tank is empty when the drive begins.
    fillTanks(1);
    gc().PlayerGetInTheCar();
    ASSERT_TRUE(gc().isPlayerInCar);
  }

  VehicleController& car() { return *find("/Cars/PlayerCar")->getComponent<VehicleController>(); }
  float gasoline() { return refs().gasolineFillImg->fillAmount; }
  float coolant() { return refs().coolantFillImg->fillAmount; }
  float oil() { return refs().engineOilFillImg->fillAmount; }
};

TEST_F(FluidsTest, AHeldThrottleTakesOneStepAFrameOnceTheFirstWaitIsOver) {
  car().throttle = 1;
  // 590 / 60 is 9.83 s, just short of the wait; the 20 frames below bring it to 10.17 s.
  runFrames(590);
  EXPECT_EQ(gasoline(), 1.0f) << "still inside the first 10 s";
  runFrames(20);
  float before = gasoline();
  ASSERT_LT(before, 1.0f);
  runFrames(1);
  EXPECT_NEAR(before - gasoline(), 0.0002f, 1e-6f);
  EXPECT_EQ(coolant(), 1.0f) << "coolant waits 15 s";
  // About ten steps leave some 0.998, which truncates to 99 and not 100.
  EXPECT_EQ(refs().fuelTxt->text, "Fuel: 99%");
}

// A frame of a tenth of a second spans six sixtieths: the routine takes all six.
TEST_F(FluidsTest, ASlowFrameTakesEveryStepItSpans) {
  car().throttle = 1;
  runFrames(610);
  float before = gasoline();
  ASSERT_LT(before, 1.0f);
  runFrames(1, 0.1f);
  EXPECT_NEAR(before - gasoline(), 6 * 0.0002f, 1e-6f);
}

TEST_F(FluidsTest, AFrameWithoutThrottleStartsTheFirstWaitAgain) {
  car().throttle = 1;
  // Twice 9 s is 18 s, past the waits for gasoline and coolant. Both gauges stay at 1 because the
  // single frame between starts the count anew.
  runFrames(540);
  car().throttle = 0;
  runFrames(1);
  EXPECT_TRUE(logged("stopDecreaseGasolineLevel"));
  car().throttle = 1;
  runFrames(540);
  EXPECT_EQ(gasoline(), 1.0f);
  EXPECT_EQ(coolant(), 1.0f);
  EXPECT_EQ(oil(), 1.0f);
}

TEST_F(FluidsTest, ALowLevelWarnsOnTheHintLineAfterTheStep) {
  // One step takes this to 0.2999, just under the 0.3 limit; the warning follows a frame later.
  refs().gasolineFillImg->setFillAmount(0.3001f);
  car().throttle = 1;
  runFrames(601);
  ASSERT_LT(gasoline(), 0.3f);
  runFrames(1);
  EXPECT_EQ(refs().helperTxt->text, "Fuel Running Out!");
  EXPECT_TRUE(find("/HUD/Hint")->activeSelf());
}

TEST_F(FluidsTest, AnEmptyTankStopsTheCarAndSendsThePlayerToTheStore) {
  // Less than one step of 0.0002, so the level must stop at 0 and not go below.
  refs().gasolineFillImg->setFillAmount(0.0001f);
  car().throttle = 1;
  runFrames(615);
  EXPECT_EQ(gasoline(), 0.0f);
  EXPECT_FALSE(gc().isPlayerInCar);
  EXPECT_EQ(car().throttle, 0.0f);
  EXPECT_EQ(refs().notEnoughTxt->text, "Not enough gasoline");
  EXPECT_TRUE(find("/HUD/GoToStore")->activeSelf());
  EXPECT_EQ(refs().helperTxt->text, "Fuel Running Out!");
  EXPECT_TRUE(find("/Cars/DummyCar")->activeSelf());
  EXPECT_FALSE(find("/Cars/PlayerCar")->activeSelf());
}

TEST_F(FluidsTest, ThreeTanksEmptyingTogetherLeaveTheLastReasonOnThePanel) {
  car().throttle = 1;
  runFrames(1230);  // past every first wait
  ASSERT_LT(oil(), 1.0f);
  fillTanks(0);
  runFrames(2);
  EXPECT_FALSE(gc().isPlayerInCar);
  // All three reasons go to the same text, so the one written last stays.
  EXPECT_EQ(refs().notEnoughTxt->text, "Not enough engine oil");
}

}  // namespace
}  // namespace dl::test
