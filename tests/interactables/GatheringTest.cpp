/*
 * Strikes and picks up the resources of the shared scene, then checks the saved counters and
 * whether the object still shows. A test starts the scene first, because the component lookups and
 * the controller's tool flags depend on it. It then chooses a tool with select and strikes with
 * hit, or calls PickUpItem directly for things taken by hand. Results are read back through Keys,
 * so what is checked is the stored count and not a component's own tally.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/SavedKeys.h"
#include "interactables/BagPickup.h"
#include "interactables/CashPickup.h"
#include "interactables/InteractablesFixture.h"
#include "interactables/TakeItems.h"
#include "platform/Log.h"

namespace dl::test {

class GatheringTest : public InteractablesTest {
 protected:
  TakeItems& resource(const std::string& path) { return *component<TakeItems>(path); }
  // Lowers all four tool flags before raising the one the member pointer names, so a second select
  // in the same test replaces the first tool instead of adding to it.
  void select(bool GameController::*weapon) {
    gc().isPlayerSelectKnife = gc().isPlayerSelectBow = gc().isPlayerSelectGun = gc().isPlayerSelectHammer = false;
    gc().*weapon = true;
  }
  void hit(const std::string& path, int times) {
    // The strike is sent by operation name, starting at the struck object, so the name binding is
    // exercised along with the counting. No frame runs between strikes.
    for (int i = 0; i < times; ++i) find(path)->sendMessageUpwards("HitItemWithTool");
  }
};

struct FlintCase {
  bool GameController::*weapon;
  int hits;
  int flint;
};

class FlintTest : public GatheringTest, public ::testing::WithParamInterface<FlintCase> {};

TEST_P(FlintTest, YieldsToTheFifthShotgunOrHammerHitOnly) {
  startScene();
  select(GetParam().weapon);
  hit("/Flint", GetParam().hits);
  EXPECT_EQ(Keys::noOfFlint.get(), GetParam().flint);
  // The stone must vanish in the same cases in which it yields, so one expected number settles
  // both checks.
  EXPECT_EQ(active("/Flint"), GetParam().flint == 0);
}

// Four and five hammer hits bracket the threshold. Nine knife or bow hits go well past it, so a
// tool that counted at all would show up.
INSTANTIATE_TEST_SUITE_P(Tools, FlintTest,
                         ::testing::Values(FlintCase{&GameController::isPlayerSelectHammer, 4, 0},
                                           FlintCase{&GameController::isPlayerSelectHammer, 5, 1},
                                           FlintCase{&GameController::isPlayerSelectGun, 5, 1},
                                           FlintCase{&GameController::isPlayerSelectKnife, 9, 0},
                                           FlintCase{&GameController::isPlayerSelectBow, 9, 0}));

TEST_F(GatheringTest, KnifeHitsOnAFlintStoneDoNotCount) {
  startScene();
  select(&GameController::isPlayerSelectKnife);
  hit("/Flint", 3);
  EXPECT_EQ(resource("/Flint").numberOfHits, 0);
  select(&GameController::isPlayerSelectHammer);
  // Three knife and four hammer hits make seven, more than the five needed, so a stone still
  // standing proves that the knife hits were left out.
  hit("/Flint", 4);
  EXPECT_TRUE(active("/Flint"));
  EXPECT_EQ(std::count(Log::lines().begin(), Log::lines().end(), "Flint hit"), 4);
}

TEST_F(GatheringTest, AStoneThatHasYieldedCannotYieldAgainWhenShownAgain) {
  startScene();
  select(&GameController::isPlayerSelectHammer);
  hit("/Flint", 5);
  // The fifth hit hid the stone. Showing it again and striking five more times would bring the
  // count to 2 if the yield were not remembered.
  find("/Flint")->setActive(true);
  hit("/Flint", 5);
  EXPECT_EQ(Keys::noOfFlint.get(), 1);
}

TEST_F(GatheringTest, OneKnifeHitCutsAFibrePlantAndOtherToolsDoNothing) {
  startScene();
  for (auto weapon : {&GameController::isPlayerSelectHammer, &GameController::isPlayerSelectBow,
                      &GameController::isPlayerSelectGun}) {
    select(weapon);
    hit("/Fiber", 1);
  }
  EXPECT_TRUE(active("/Fiber"));
  select(&GameController::isPlayerSelectKnife);
  hit("/Fiber", 1);
  EXPECT_FALSE(active("/Fiber"));
  EXPECT_EQ(Keys::noOfFiber.get(), 1);
  EXPECT_TRUE(logged("fiber hit"));
}

TEST_F(GatheringTest, UsingAStruckResourceDoesNothing) {
  startScene();
  resource("/Fiber").PickUpItem();
  resource("/Flint").PickUpItem();
  EXPECT_EQ(Keys::noOfFiber.get() + Keys::noOfFlint.get(), 0);
}

TEST_F(GatheringTest, AWaterSourceGivesABottleForEveryUse) {
  startScene();
  for (int i = 0; i < 3; ++i) resource("/Well").PickUpItem();
  EXPECT_EQ(Keys::noOfWaterBottles.get(), 3);
  EXPECT_TRUE(active("/Well"));
}

TEST_F(GatheringTest, ACashNoteIsWorthFiftyOnce) {
  startScene(1, 120);
  find("/Note")->sendMessageUpwards("PickUpItem");
  runFrames(1);
  EXPECT_EQ(cash(), 170);
  EXPECT_FALSE(active("/Note"));
}

TEST_F(GatheringTest, ABagIsCollectedAndChangesNothingElse) {
  startScene(1, 120);
  component<BagPickup>("/Bag")->PickUpItem();
  EXPECT_FALSE(active("/Bag"));
  EXPECT_EQ(cash(), 120);
}

}  // namespace dl::test
