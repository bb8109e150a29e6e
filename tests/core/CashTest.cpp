/*
 * Checks how cash moves between the saved store, the controller's playerTotalCash and the HUD
 * texts. The store holds the amount that counts: cash() and setCash() go straight to it, while the
 * controller's copy and the texts catch up when a frame runs or the controller changes the cash
 * itself. Purchases are tried with an empty and a full hand, since the hand decides whether money
 * is taken and a bottle copied.
 */
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/SavedKeys.h"

namespace dl::test {
namespace {

class CashTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    startScene();
  }

  // Inactive objects count too: the template is inactive in the scene and still makes the result
  // 1. Each match adds true, that is 1.
  int waterBottles() {
    int n = 0;
    engine().activeScene()->forEachObject([&](Object& o) { n += o.name == "WaterBottle"; });
    return n;
  }

  // The part starts inactive, so it is switched on before the message. A failed ASSERT leaves just
  // this helper, and the calling test goes on.
  void holdThePart() {
    part = find("/Part");
    part->setActive(true);
    part->sendMessage("PickUpItem");
    ASSERT_EQ(gc().itemInHand.get(), part);
  }

  Object* part = nullptr;
};

TEST_F(CashTest, AStoredRewardAndACashNoteInTheSameFrameAreBothKept) {
  setCash(200);
  runFrames(1);
  // The store now holds 300 while the controller last saw 200. Adding 50 to the controller's stale
  // copy would give 250 and lose the reward; 350 proves that the store is read first.
  setCash(cash() + 100);  // a finished task pays into the store directly
  gc().UpdateCash(50);
  EXPECT_EQ(cash(), 350);
  EXPECT_EQ(gc().playerTotalCash, 350);
  EXPECT_EQ(refs().totalCashText->text, "350");
}

TEST_F(CashTest, TheDisplaysFollowTheStoreWithinOneFrame) {
  setCash(77);
  runFrames(1);
  EXPECT_EQ(gc().playerTotalCash, 77);
  EXPECT_EQ(refs().totalCashText->text, "77");
  EXPECT_EQ(refs().cashTxt->text, "77");
}

TEST_F(CashTest, AWaterBottleBoughtWithAnEmptyHandIsPaidForAndTaken) {
  // Exactly the bottle's price in the scene, so 10 - 10 also covers buying with the last coin.
  setCash(10);
  gc().BuyWaterBottle();
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(waterBottles(), 2) << "the template and the copy in the hand";
  ASSERT_TRUE(gc().itemInHand);
  EXPECT_NE(gc().itemInHand.get(), find("/WaterBottle"));
  EXPECT_FALSE(find("/WaterBottle")->activeSelf()) << "the template stays as it was";
}

TEST_F(CashTest, AWaterBottleBoughtWithAFullHandCostsNothingAndMakesNoCopy) {
  holdThePart();
  setCash(100);
  gc().BuyWaterBottle();
  EXPECT_EQ(cash(), 100);
  EXPECT_EQ(waterBottles(), 1);
  EXPECT_EQ(gc().itemInHand.get(), part);
  EXPECT_FALSE(logged("buy"));
}

TEST_F(CashTest, TheVendingMachineWithAFullHandCostsNothingAndMakesNoCopy) {
  holdThePart();
  setCash(100);
  // Eight presses, so a charge or copy made on a later press would show as well.
  for (int i = 0; i < 8; ++i) find("/Vending")->sendMessage("PickUpItem");
  EXPECT_EQ(cash(), 100);
  EXPECT_EQ(waterBottles(), 1);
}

TEST_F(CashTest, ARewardedAdWatchedToTheEndAddsExactlyAHundred) {
  setCash(30);
  gc().GiveCash(true);
  EXPECT_EQ(cash(), 130);
  gc().GiveCash(false);
  EXPECT_EQ(cash(), 130);
  EXPECT_TRUE(logged("User Rewarded"));
  EXPECT_TRUE(logged("Not Rewarded"));
}

// The ad service answers again on each of its own reloads: only the answer to a
// press of "Watch ad" tells the player, so the hint does not come back every minute.
TEST_F(CashTest, NoAdToWatchIsSaidOnlyInAnswerToAPress) {
  refs().helperTxt->text = "";
  gc().GiveCash(false);
  EXPECT_TRUE(logged("Not Rewarded"));
  EXPECT_EQ(refs().helperTxt->text, "");
}

TEST_F(CashTest, TapsWithinOneFrameAllCount) {
  setCash(0);
  for (int i = 0; i < 5; ++i) gc().GetCashOnTap();
  EXPECT_EQ(cash(), 5);
}

}  // namespace
}  // namespace dl::test
