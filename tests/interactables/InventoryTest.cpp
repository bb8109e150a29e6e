/*
 * Takes the inventory through its trade cycle: SetNextDemand() asks for an item and a count,
 * UpdateInventoryOnItemTaken() adds goods, and SellItem() turns them into cash and schedules the
 * next demand. The first five demands follow a script and later counts are partly random, so tests
 * set noOfDemand to choose a known place in the script. Timed effects are stepped with wait(),
 * which runs frames of 0.02 seconds. A shopkeeper's sales are checked at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/SavedKeys.h"
#include "interactables/InteractablesFixture.h"
#include "interactables/InventoryHandler.h"
#include "interactables/Shopkeeper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

namespace dl::test {

class InventoryTest : public InteractablesTest {
 protected:
  InventoryHandler& inventory() { return *InventoryHandler::instance; }
  std::string text(const std::string& path) { return component<Text>(path)->text; }
  /// Opens a demand for one meat, priced by the scene's meat price.
  void openMeatDemand(int meatPrice) {
    inventory().Item_price[3] = meatPrice;
    // Place 3 in the script asks for one piece of item 3, so nothing here is random. The saved key
    // and the handler's field are set together to keep them in agreement.
    Keys::noOfDemand.set(3);
    inventory().noOfDemand = 3;
    inventory().SetNextDemand();
  }
  void give(int id, int count) {
    for (int i = 0; i < count; ++i) inventory().UpdateInventoryOnItemTaken(id);
  }
};

TEST_F(InventoryTest, TheFirstFiveDemandsFollowTheScript) {
  startScene(0);
  // Pairs of item and count in the order asked. Each pass moves the handler one place on, which
  // leaves the saved place at 5.
  const std::pair<int, int> script[] = {{0, 3}, {1, 4}, {2, 5}, {3, 1}, {4, 1}};
  for (auto [item, count] : script) {
    inventory().SetNextDemand();
    EXPECT_EQ(inventory().demandNumber, item);
    EXPECT_EQ(inventory().toSellItemsNumber, count);
    EXPECT_TRUE(active("/Screen/P" + std::to_string(item)));
    for (int other = 0; other < 5; ++other) EXPECT_EQ(active("/Screen/P" + std::to_string(other)), other == item);
  }
  EXPECT_EQ(Keys::noOfDemand.get(), 5);
  EXPECT_TRUE(logged("----DemandNumber---2"));
  EXPECT_TRUE(logged("----toSellItemsNumber---5"));
  EXPECT_TRUE(logged("----itemFinalPice---40"));
  EXPECT_EQ(text("/Screen/P2/N"), "5");
  EXPECT_EQ(text("/Screen/P2/Price"), "40");
  EXPECT_TRUE(active("/HUD/T3"));
  EXPECT_TRUE(active("/HUD/T4"));
  EXPECT_EQ(Keys::is1stTimeFiber.get() + Keys::is1stTimeFlint.get(), 2);
}

TEST_F(InventoryTest, TheFibreTutorialShowsOnlyAtTheFirstFibreDemand) {
  startScene(1);
  // A 1 marks the tutorial as already shown. Place 1 is the fibre demand, so only this key keeps
  // the tutorial hidden.
  Keys::is1stTimeFiber.set(1);
  inventory().noOfDemand = 1;
  inventory().SetNextDemand();
  EXPECT_FALSE(active("/HUD/T3"));
}

TEST_F(InventoryTest, AfterTheScriptCountsAreDrawn) {
  // Many seeds are tried because a single draw could fall within the range by luck. The 5 passed
  // below is the first place after the script.
  for (uint32_t seed = 0; seed < 50; ++seed) {
    Random::seed(seed);
    for (int item = 0; item < 3; ++item) {
      int water = InventoryHandler::DemandCount(item, 5, 0);
      EXPECT_GE(water, 10);
      EXPECT_LT(water, 20);
    }
    int meat = InventoryHandler::DemandCount(3, 5, 0);
    EXPECT_TRUE(meat == 1 || meat == 2);
    EXPECT_EQ(InventoryHandler::DemandCount(4, 5, 0), 1);
    // Item 7 is unknown, so the third argument comes back unchanged.
    EXPECT_EQ(InventoryHandler::DemandCount(7, 5, 9), 9);
  }
}

TEST_F(InventoryTest, TheNextDemandComesAfterTenTwentyOrThirtySeconds) {
  // The draws stand on both sides of each limit: up to 10 waits ten seconds, 11 to 20 waits
  // twenty, and 21 or more waits thirty.
  const std::pair<int, float> table[] = {{10, 10}, {11, 20}, {20, 20}, {21, 30}, {29, 30}};
  for (auto [draw, delay] : table) EXPECT_EQ(InventoryHandler::NextDemandDelay(draw), delay) << draw;
}

TEST_F(InventoryTest, GainsAreStoredShownAndAnnounced) {
  startScene();
  // Id 5 is a double gain: each call adds one meat and one skin, so two calls raise both counts to
  // 2.
  give(5, 2);
  EXPECT_EQ(Keys::noOfMeat.get(), 2);
  EXPECT_EQ(Keys::noOfSkin.get(), 2);
  EXPECT_EQ(text("/Screen/C3"), "2");
  EXPECT_EQ(text("/Screen/C4"), "2");
  EXPECT_EQ(text("/HUD/Tellet"), "Meat,Skin taken");
  EXPECT_TRUE(active("/HUD/Tellet"));
  give(0, 1);
  EXPECT_EQ(text("/HUD/Tellet"), "Water taken");
  give(9, 1);
  EXPECT_EQ(text("/HUD/Tellet"), "Water taken") << "an unknown id changes nothing";
}

TEST_F(InventoryTest, CountsComeBackFromTheStoreAtStart) {
  startScene();
  give(2, 7);
  // The reload makes a new handler, so the 7 can only come from the store. inventory() reads the
  // instance anew on each call and so reaches the new one.
  engine().reloadScene();
  runFrames(2);
  EXPECT_EQ(inventory().numberOfItems_Inv[2], 7);
  EXPECT_EQ(text("/Screen/C2"), "7");
}

struct PayoutCase {
  int price;
  int paid;
};

class PayoutTest : public InventoryTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(PayoutTest, BanksFourWholeStepsAtOnceWhileTheCoinsShowThem) {
  startScene(1, 100);
  openMeatDemand(GetParam().price);
  give(3, 1);
  inventory().SellItem(3);
  // No frame has run since the sale, so the money was banked inside SellItem() and not coin by
  // coin.
  EXPECT_EQ(cash(), 100 + GetParam().paid) << "banked with the goods";
  EXPECT_FALSE(active("/Screen/Close"));
  EXPECT_TRUE(active("/Screen/Coins"));
  wait(2.1f);  // each wait may end up to a frame late
  EXPECT_EQ(cash(), 100 + GetParam().paid);
  EXPECT_FALSE(active("/Screen/P3"));
  EXPECT_TRUE(active("/Screen/GreatJob"));
  EXPECT_FALSE(active("/Screen/Coins"));
  wait(0.5f);
  EXPECT_TRUE(active("/Screen/Close"));
  EXPECT_EQ(Keys::noOfMeat.get(), 0);
}

TEST_F(InventoryTest, QuittingWhileTheCoinsComeInKeepsTheWholePrice) {
  startScene(1, 100);
  openMeatDemand(30);
  give(3, 1);
  inventory().SellItem(3);
  wait(0.2f);
  // Only 0.2 seconds into the coins, the payment and the reduced stock must both already be saved.
  engine().quit();
  EXPECT_EQ(cash(), 128);
  EXPECT_EQ(Keys::noOfMeat.get(), 0);
}

// The price is paid as four equal whole steps and the remainder is dropped: 30 / 4 = 7 and 4 x 7 =
// 28. A price of 3 gives steps of 0, so nothing is paid.
INSTANTIATE_TEST_SUITE_P(Prices, PayoutTest,
                         ::testing::Values(PayoutCase{30, 28}, PayoutCase{40, 40}, PayoutCase{3, 0}, PayoutCase{7, 4}));

TEST_F(InventoryTest, ASaleOneShortShowsTheNoticeAndChangesNothing) {
  startScene(1, 100);
  // Place 0 asks for three bottles of water, so two are one short.
  inventory().noOfDemand = 0;
  inventory().SetNextDemand();
  give(0, 2);
  inventory().SellItem(0);
  EXPECT_TRUE(active("/Screen/NotEnough"));
  EXPECT_EQ(Keys::noOfWaterBottles.get(), 2);
  EXPECT_TRUE(active("/Screen/P0"));
  wait(3);
  EXPECT_EQ(cash(), 100);
}

TEST_F(InventoryTest, ASaleWithExactlyTheDemandedCountLeavesNone) {
  startScene(1, 100);
  inventory().noOfDemand = 0;
  inventory().SetNextDemand();
  give(0, 3);
  inventory().SellItem(0);
  EXPECT_EQ(Keys::noOfWaterBottles.get(), 0);
  EXPECT_EQ(text("/Screen/C0"), "0");
  EXPECT_FALSE(active("/HUD/Teller"));
  wait(3.3f);
  EXPECT_EQ(cash(), 112);
  EXPECT_FALSE(active("/Screen/NotEnough"));
}

TEST_F(InventoryTest, ASecondPressDuringThePayoutIsIgnored) {
  // A first run does not open a demand by itself after five seconds, which would add a line to the
  // count below.
  startScene(0, 100);
  openMeatDemand(40);
  give(3, 2);
  inventory().SellItem(3);
  wait(1);
  inventory().SellItem(3);
  wait(3);
  EXPECT_EQ(cash(), 140);
  // One of the two pieces is left, so the second press took no goods either.
  EXPECT_EQ(Keys::noOfMeat.get(), 1);
  // Thirty seconds is the longest delay between demands, so the scheduled one has surely come by
  // now.
  wait(30);
  EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                          [](const std::string& l) { return l.starts_with("----DemandNumber---"); }),
            2)
      << "one demand opened here and one scheduled by the sale";
}

TEST_F(InventoryTest, AReturningRunAsksForTheFirstDemandAfterFiveSeconds) {
  startScene(1);
  // 4.9 and then 0.2 seconds put the two checks on either side of the five-second mark.
  wait(4.9f);
  EXPECT_FALSE(logged("----DemandNumber---"));
  wait(0.2f);
  EXPECT_TRUE(logged("----DemandNumber---0"));
}

TEST_F(InventoryTest, AFirstRunWaitsForTheFirstBoarding) {
  startScene(0);
  wait(12);
  EXPECT_FALSE(logged("----DemandNumber---"));
}

TEST_F(InventoryTest, AShopkeeperSellsItsOfferOnceAndOfferZeroSellsNothing) {
  startScene(1, 1000);
  Shopkeeper& keeper = *component<Shopkeeper>("/Keeper");
  Collider& collider = *find("/Keeper")->getComponent<Collider>();
  EXPECT_EQ(keeper.itemName, keeper.txts[keeper.num]);
  // Offer 0 costs nothing, yet using the keeper still switches its collider off, and only
  // activating the object again brings it back.
  keeper.num = 0;
  keeper.PickUpItem();
  EXPECT_EQ(cash(), 1000);
  EXPECT_FALSE(collider.enabled());
  find("/Keeper")->setActive(false);
  find("/Keeper")->setActive(true);
  EXPECT_TRUE(collider.enabled());
  keeper.num = 2;
  keeper.PickUpItem();
  // Offer 2 costs 180 and gives the bow: 1000 - 180 = 820.
  EXPECT_EQ(cash(), 820);
  EXPECT_EQ(Keys::haveBow.get(), 1);
}

}  // namespace dl::test
