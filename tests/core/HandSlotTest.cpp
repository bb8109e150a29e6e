/*
 * Follows what the player holds: a can or car part is picked up, dropped, poured, fitted or bought
 * back, and weapons are put away around it. The controller's itemInHand is the state most tests
 * turn on, while the hand models, HUD buttons and weapon slot show its effects. The scene must be
 * started before the can is used, since that is when the fixture looks it up.
 */
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/fps/WeaponManager.h"
#include "platform/physics/Rigidbody.h"

namespace dl::test {
namespace {

class HandSlotTest : public CoreTest {
 protected:
  // Hides the base version to keep a reference to the can while it still sits at the scene root;
  // its path changes once it goes into a hand or the trunk.
  void startScene(int istTimeStart = 1) {
    CoreTest::startScene(istTimeStart);
    can_ = find("/GasolineCan");
  }
  Object* handModel(const std::string& name) { return find("/Player/View/HandItems/" + name); }
  Object* can() { return can_.get(); }

  // Goes through the can's own PickUpItem message instead of setting itemInHand, so the hand model
  // and the putting away of the weapon happen too.
  void holdTheCan() {
    can()->setActive(true);
    can()->sendMessage("PickUpItem");
    ASSERT_EQ(gc().itemInHand.get(), can());
  }

  Ref<Object> can_;
};

TEST_F(HandSlotTest, EmptyHandWithNothingHeldSwapsTheButtonsAndShowsEmptyHands) {
  startScene();
  find("/HUD/Drop")->setActive(true);
  // Clicks are compared as a difference, so sounds from the setup don't count.
  int before = clicks();
  gc().EmptyHand();
  EXPECT_EQ(clicks() - before, 1);
  EXPECT_FALSE(find("/HUD/Drop")->activeSelf());
  EXPECT_TRUE(find("/HUD/HandPickup")->activeSelf());
  EXPECT_TRUE(handModel("Empty")->activeSelf());
  EXPECT_FALSE(find("/HUD/Fire")->activeSelf());
  EXPECT_FALSE(gc().isPlayerHaveWeapon);
}

TEST_F(HandSlotTest, EmptyHandWhileHoldingACanDropsItIntoTheWorld) {
  startScene();
  holdTheCan();
  EXPECT_TRUE(handModel("Can")->activeSelf());
  int before = clicks();
  gc().EmptyHand();
  EXPECT_EQ(clicks() - before, 2) << "once for the button, once for the drop";
  EXPECT_FALSE(gc().itemInHand);
  // No parent means the can is back at the scene root.
  EXPECT_EQ(can()->parent(), nullptr);
  EXPECT_NE(can()->getComponent<Rigidbody>(), nullptr) << "it falls where the player stands";
  EXPECT_TRUE(can()->activeSelf());
}

TEST_F(HandSlotTest, AFittedCarPartIsConsumedAndItsSpotKeepsShowing) {
  startScene(0);
  // A Ref turns false when its object is destroyed, so it can still be tested after the part is
  // gone.
  Ref<Object> part = find("/Part");
  part->sendMessage("PickUpItem");
  ASSERT_EQ(gc().itemInHand.get(), part.get());
  find("/Spot")->sendMessage("PickUpItem");
  EXPECT_FALSE(gc().itemInHand);
  EXPECT_EQ(gc().carPartsAssembled, 1);
  EXPECT_TRUE(logged("Drop: Part"));
  // Fitting hides the part at once, but the object exists until the frame ends.
  EXPECT_FALSE(part->activeSelf());
  runFrames(1);
  EXPECT_FALSE(part) << "destroyed at the end of the frame";
  EXPECT_TRUE(find("/Spot")->activeSelf());
}

TEST_F(HandSlotTest, APouredCanIsKeptAndBuyingItAgainChargesAndBringsItBack) {
  startScene();
  holdTheCan();
  // Pouring only hides the can, so the purchase below brings back the same object for 50.
  gc().DropDisableObjectFromHand();
  EXPECT_FALSE(gc().itemInHand);
  EXPECT_FALSE(can()->activeSelf());
  EXPECT_TRUE(logged("Drop: GasolineCan"));

  setCash(50);
  gc().BuyGasoline();
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(gc().itemInHand.get(), can());
}

TEST_F(HandSlotTest, ACanLyingLooseInTheWorldIsFetchedForFree) {
  startScene();
  holdTheCan();
  // Unlike a poured can, a dropped one stays active in the world, and fetching it leaves the 50
  // untouched.
  gc().DropObjectFromHand();
  setCash(50);
  gc().BuyGasoline();
  EXPECT_EQ(cash(), 50);
  EXPECT_EQ(gc().itemInHand.get(), can());
}

TEST_F(HandSlotTest, ACanInTheTrunkIsChargedAndLeavesACopyThere) {
  startScene();
  can()->setActive(true);
  can()->setParent(find("/Trunk"));
  setCash(50);
  gc().BuyGasoline();
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(gc().itemInHand.get(), can());
  // The can itself moves to the hand; the trunk's one child is a copy bearing the same name.
  ASSERT_EQ(find("/Trunk")->childCount(), 1u);
  EXPECT_EQ(find("/Trunk")->child(0)->name, "GasolineCan");
}

TEST_F(HandSlotTest, EmptyingTheHandsPutsTheWeaponAwayButKeepsTheSelection) {
  startScene();
  gc().SelectWeapon(1);
  EXPECT_TRUE(find("/HUD/Fire")->activeSelf());
  EXPECT_TRUE(gc().isPlayerHaveWeapon);
  // Slot 0 is the empty hand: it clears isPlayerHaveWeapon, but the knife stays marked as
  // selected.
  gc().SelectWeapon(0);
  EXPECT_FALSE(find("/HUD/Fire")->activeSelf());
  EXPECT_FALSE(gc().isPlayerHaveWeapon);
  EXPECT_TRUE(gc().isPlayerSelectKnife);
  EXPECT_EQ(find("/Player/View/Weapons")->getComponent<WeaponManager>()->currentSlot(), 0);
}

TEST_F(HandSlotTest, ACanEnteringTheHandPutsTheWeaponAwayButNotItsFlags) {
  startScene();
  gc().SelectWeapon(2);
  holdTheCan();
  EXPECT_FALSE(find("/HUD/Fire")->activeSelf());
  // The slot is 0 here as well, but this route leaves isPlayerHaveWeapon true, unlike
  // SelectWeapon(0).
  EXPECT_TRUE(gc().isPlayerHaveWeapon);
  EXPECT_TRUE(gc().isPlayerSelectBow);
  EXPECT_EQ(find("/Player/View/Weapons")->getComponent<WeaponManager>()->currentSlot(), 0);
}

}  // namespace
}  // namespace dl::test
