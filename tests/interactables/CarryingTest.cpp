/*
 * Follows items from the world, the shop and the vending machine into the player's hand, and from
 * there to the ground or the trunk. The hand holds one item at a time, and whether it is free
 * decides if an item moves. Taking an item changes its parent and therefore its path, so tests
 * keep a pointer or look it up again under the hand. Cash, layers, scale and the temporary physics
 * body are checked along the way.
 */
#include <gtest/gtest.h>

#include "interactables/InteractablesFixture.h"
#include "interactables/PickAnyItem.h"
#include "platform/Random.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace dl::test {

class CarryingTest : public InteractablesTest {
 protected:
  PickAnyItem& item(const std::string& path) { return *component<PickAnyItem>(path); }
  void use(const std::string& path) {
    item(path).PickUpItem();
    runFrames(1);
  }
  Object* held() { return gc().itemInHand.get(); }
  // Clears only the reference to the held item. The object stays under the hand unless the test
  // destroys or drops it.
  void emptyHand() {
    gc().itemInHand = nullptr;
    runFrames(1);
  }
};

TEST_F(CarryingTest, TakingAnItemPutsItInTheHandOnTheCarriedLayer) {
  startScene();
  use("/Can");
  Object* can = find("/Player/View/Hand/Can");
  ASSERT_NE(can, nullptr);
  EXPECT_EQ(held(), can);
  EXPECT_EQ(can->layer, 8);
  // The layer has to reach the children too, or part of the model would stay on its old layer.
  EXPECT_EQ(can->child(0)->layer, 8);
  EXPECT_EQ(can->localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(can->getComponent<Collider>()->enabled());
  EXPECT_TRUE(active("/Player/View/HandItems/Can"));
  EXPECT_TRUE(active("/HUD/Drop"));
  EXPECT_FALSE(find("/Player/View/Hand")->getComponent<Animator>()->enabled()) << "the hand's animator stops";
}

TEST_F(CarryingTest, ASecondItemStaysWhereItIs) {
  startScene();
  use("/Can");
  use("/LooseBottle");
  EXPECT_EQ(held(), find("/Player/View/Hand/Can"));
  EXPECT_TRUE(active("/LooseBottle"));
}

struct ShopCase {
  int cash;
  bool sold;
};

// The base fixture is already a test class, so the parameter comes in through the interface alone.
class ShopPurchaseTest : public CarryingTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(ShopPurchaseTest, SellsAtTheStoredCashAndRefusesOneShort) {
  startScene(1, GetParam().cash);
  // Taken before the use, because a sold can moves under the hand and its old path stops working.
  PickAnyItem& shopCan = item("/ShopCan");
  use("/ShopCan");
  EXPECT_EQ(held() != nullptr, GetParam().sold);
  EXPECT_EQ(cash(), GetParam().sold ? GetParam().cash - 40 : GetParam().cash);
  EXPECT_EQ(active("/HUD/NoMoney"), !GetParam().sold);
  EXPECT_EQ(shopCan.isInShop, !GetParam().sold);
}

// The price is 40: exactly 40 is enough and leaves 0, while 39 is refused and stays 39.
INSTANTIATE_TEST_SUITE_P(Prices, ShopPurchaseTest, ::testing::Values(ShopCase{40, true}, ShopCase{39, false}));

TEST_F(CarryingTest, AShopItemIsPaidForEvenWhenTheHandIsFullAndLaterTakenFree) {
  startScene(1, 100);
  use("/Can");
  use("/ShopCan");
  // Payment and taking are separate: 100 - 40 = 60 is charged although the hand is full, and the
  // later use finds the item already paid for.
  EXPECT_EQ(cash(), 60);
  EXPECT_EQ(held(), find("/Player/View/Hand/Can"));
  emptyHand();
  use("/ShopCan");
  EXPECT_EQ(cash(), 60);
  EXPECT_EQ(held(), find("/Player/View/Hand/ShopCan"));
}

TEST_F(CarryingTest, AWorldBottleIsCarriedAsACopyAndTheOriginalHides) {
  startScene();
  use("/LooseBottle");
  EXPECT_FALSE(active("/LooseBottle"));
  ASSERT_NE(held(), nullptr);
  EXPECT_EQ(held()->parent(), find("/Player/View/Hand"));
  EXPECT_NE(held(), find("/LooseBottle"));
}

TEST_F(CarryingTest, TheVendingMachineSellsABottleOnAboutHalfOfItsUses) {
  startScene(1, 10000);
  // A fixed seed makes the run repeatable. With 200 even chances about 100 sales are expected with
  // a spread of about 7, so the limits of 70 and 130 are wide.
  Random::seed(3);
  int sales = 0;
  for (int i = 0; i < 200; ++i) {
    int before = cash();
    use("/Vending");
    if (held()) {
      ++sales;
      EXPECT_EQ(cash(), before - 10);
      // The bottle is destroyed before the reference is cleared, since afterwards nothing here
      // would lead to it.
      engine().destroy(held());
      emptyHand();
    } else {
      EXPECT_EQ(cash(), before) << "a use that sells nothing charges nothing";
    }
  }
  EXPECT_GT(sales, 70);
  EXPECT_LT(sales, 130);
}

TEST_F(CarryingTest, TheVendingMachineChargesNothingWhileTheHandIsFull) {
  startScene(1, 1000);
  use("/Can");
  size_t roots = engine().activeScene()->rootCount();
  // Twenty uses make it very unlikely that luck alone, at about one half a use, hides a sale.
  for (int i = 0; i < 20; ++i) use("/Vending");
  EXPECT_EQ(cash(), 1000);
  EXPECT_EQ(engine().activeScene()->rootCount(), roots) << "no bottle is made for a full hand";
}

TEST_F(CarryingTest, ABottleFromTheMachineIsTheOnlyCopyMade) {
  startScene(1, 1000);
  size_t roots = engine().activeScene()->rootCount();
  while (!held()) use("/Vending");
  EXPECT_EQ(held()->parent(), find("/Player/View/Hand"));
  // The bottle sits under the hand, so an unchanged root count means no second copy was left in
  // the scene.
  EXPECT_EQ(engine().activeScene()->rootCount(), roots);
}

TEST_F(CarryingTest, ADroppedItemFallsWithABodyForThreeSecondsThenRests) {
  startScene();
  use("/Can");
  Object* can = held();
  item("/Player/View/Hand/Can").DropItem();
  runFrames(1);
  EXPECT_EQ(can->parent(), nullptr);
  EXPECT_EQ(can->layer, 0);
  EXPECT_EQ(can->child(0)->layer, 0);
  EXPECT_EQ(can->localScale(), (Vec3{1, 1, 1})) << "the size set at start";
  EXPECT_TRUE(can->getComponent<Collider>()->enabled());
  EXPECT_NE(can->getComponent<Rigidbody>(), nullptr);
  wait(2.9f);
  EXPECT_NE(can->getComponent<Rigidbody>(), nullptr);
  wait(0.2f);
  EXPECT_EQ(can->getComponent<Rigidbody>(), nullptr);
}

TEST_F(CarryingTest, TakingAnItemUpAgainKeepsItsNextDropsBody) {
  startScene();
  use("/Can");
  Object* can = held();
  item("/Player/View/Hand/Can").DropItem();
  wait(2);
  emptyHand();
  item("/Can").PickUpItem();
  item("/Player/View/Hand/Can").DropItem();
  wait(1.5f);
  // The first drop would have removed the body 3 s after it, which is 1 s into this last wait. The
  // second drop's own removal is still 1.5 s away.
  EXPECT_NE(can->getComponent<Rigidbody>(), nullptr) << "the first drop's wait ended with the pick-up";
}

TEST_F(CarryingTest, AnItemDroppedIntoTheTrunkRidesAlongAtHalfSize) {
  startScene();
  use("/Can");
  Object* can = held();
  item("/Player/View/Hand/Can").DropItem();
  // Placed just above the trunk, the can falls in while it still has its body; the wait of 4 s
  // also covers the body's removal.
  can->setPosition(find("/Trunk")->position() + Vec3{0, 1.2f, 0});
  wait(4);
  Object* trunk = find("/Trunk");
  ASSERT_EQ(can->parent(), trunk);
  EXPECT_EQ(can->localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  Vec3 offset = can->position() - trunk->position();
  trunk->setPosition(trunk->position() + Vec3{10, 0, 0});
  wait(0.5f);
  EXPECT_EQ(can->parent(), trunk);
  // The trunk moved 10 units, so an unchanged offset shows that the can moved with it.
  EXPECT_NEAR((can->position() - trunk->position() - offset).magnitude(), 0, 1e-3);
}

}  // namespace dl::test
