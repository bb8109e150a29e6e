/*
 * Fires the four weapons at probed boxes and follows the manager as it changes them. Knife, hammer
 * and shotgun strike within the call to fire, while the bow launches an arrow that needs frames to
 * arrive. A switch records the chosen slot at once, puts the old weapon away over 0.25 s and then
 * brings up the new one; until then no weapon is ready and firing has no effect. Tests that need a
 * weapon therefore wait for it with holdWeapon().
 */
#include <gtest/gtest.h>

#include "platform/fps/FpsFixture.h"
#include "platform/fps/Weapon.h"

namespace dl::test {
namespace {

// A deer-sized body straight ahead of the eye, `distance` metres away.
std::string deerAhead(float distance) {
  // The box is 1 m deep, so its front face is half a metre nearer than `distance`: 1.5 m for a
  // distance of 2, within the knife's 2.5, and 3 m for 3.5, beyond it.
  return probedBox("Deer", "Untagged", "[0, 1.8, " + std::to_string(distance) + "]", "[1.5, 1.5, 1]") + ",";
}

struct HitCase {
  const char* name;
  int slot;
  float distance;
  long hits;  // KillAnimal and HitItemWithTool calls each
  float flightSeconds;
};

class WeaponHitTest : public FpsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(WeaponHitTest, EveryHitReachesTheStruckObjectOnce) {
  const HitCase& c = GetParam();
  startWorld(deerAhead(c.distance));
  holdWeapon(c.slot);
  hands().fire();
  // With zero flight seconds no frame runs, so the hits must have been delivered inside fire().
  runFrames(static_cast<int>(c.flightSeconds * 60));
  EXPECT_EQ(countRecorded("Deer:KillAnimal"), c.hits);
  EXPECT_EQ(countRecorded("Deer:HitItemWithTool"), c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, WeaponHitTest,
    ::testing::Values(HitCase{"KnifeWithinReach", 1, 2, 1, 0}, HitCase{"KnifeOutOfReach", 1, 3.5f, 0, 0},
                      HitCase{"HammerWithinReach", 4, 2, 1, 0}, HitCase{"HammerOutOfReach", 4, 3.5f, 0, 0},
                      // Each of the six pellets that lands is a hit of its own.
                      HitCase{"ShotgunAllPellets", 3, 10, 6, 0}, HitCase{"ShotgunOutOfRange", 3, 45, 0, 0},
                      HitCase{"BowArrowStrikesOnce", 2, 15, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FpsTest, TheArrowTakesTimeToFlyAndIsGoneAfterItsStrike) {
  startWorld(deerAhead(12));
  holdWeapon(2);
  hands().fire();
  runFrames(6);  // 0.1 s: 4 of the 12 metres
  EXPECT_EQ(countRecorded("Deer:KillAnimal"), 0);
  ASSERT_NE(find("/Arrow"), nullptr);
  // The front face is 11.5 m away, about 0.29 s at 40 m/s; by now 0.6 s have passed.
  runFrames(30);
  EXPECT_EQ(countRecorded("Deer:KillAnimal"), 1);
  EXPECT_EQ(find("/Arrow"), nullptr);
}

TEST_F(FpsTest, TheArrowFallsOnItsWay) {
  // Shot level from eye height, the arrow comes down into the ground some 24 m
  // out, long before a target 80 m away.
  startWorld(deerAhead(80));
  holdWeapon(2);
  hands().fire();
  // In 3 s an arrow that did not fall would cover 120 m and strike the target, so the missing hit
  // shows the drop.
  runFrames(180);
  EXPECT_EQ(countRecorded("Deer:KillAnimal"), 0);
  EXPECT_EQ(find("/Arrow"), nullptr);
}

TEST_F(FpsTest, AHitOnAChildColliderReachesTheReceiverOnItsParent) {
  startWorld(R"({"name": "Flint", "position": [0, 1.8, 2], "components": [{"type": "FpsProbe"}],
                 "children": [{"name": "Stone", "components": [{"type": "BoxCollider"}]}]},)");
  holdWeapon(4);
  hands().fire();
  // Both messages climb from the struck Stone to the probe on Flint, the tool hit before the kill.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Flint:HitItemWithTool", "Flint:KillAnimal"}));
}

TEST_F(FpsTest, WeaponsStrikeAtMostOncePerFireInterval) {
  startWorld(deerAhead(2));
  holdWeapon(1);
  hands().fire();
  hands().fire();
  runFrames(15);  // 0.25 s of the knife's 0.5 s
  // This refused shot must not restart the interval: the next one comes only 0.33 s after it, but
  // 0.58 s after the first, and has to count.
  hands().fire();
  EXPECT_EQ(countRecorded("Deer:KillAnimal"), 1);
  runFrames(20);
  hands().fire();
  EXPECT_EQ(countRecorded("Deer:KillAnimal"), 2);
}

TEST_F(FpsTest, NothingFiresWithEmptyHandsOrDuringASwitch) {
  startWorld(deerAhead(2));
  // No weapon has been taken out yet. The deer is within the knife's reach, so a stray strike in
  // this test would be recorded.
  hands().fire();
  holdWeapon(1);
  hands().switchToSlot(3);
  hands().fire();
  runFrames(6);
  // 0.1 s into the switch, the knife is still being put away and the shotgun is not up.
  hands().fire();
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(FpsTest, SwitchingPutsTheOldWeaponAwayBeforeTheNewOneComesUp) {
  startWorld();
  EXPECT_FALSE(find("/Player/View/Weapons/Knife")->activeSelf());
  holdWeapon(1);
  EXPECT_TRUE(find("/Player/View/Weapons/Knife")->activeSelf());

  hands().switchToSlot(3);
  // The slot names the choice, not the weapon in hand, so it changes before any frame runs.
  EXPECT_EQ(hands().currentSlot(), 3);
  runFrames(6);  // 0.1 s into the 0.25 s put-away
  EXPECT_TRUE(find("/Player/View/Weapons/Knife")->activeSelf());
  EXPECT_FALSE(find("/Player/View/Weapons/Shotgun")->activeSelf());
  EXPECT_EQ(hands().readyWeapon(), nullptr);
  // 18 frames since the switch make 0.3 s, just past the put-away.
  runFrames(12);
  EXPECT_FALSE(find("/Player/View/Weapons/Knife")->activeSelf());
  EXPECT_TRUE(find("/Player/View/Weapons/Shotgun")->activeSelf());
  EXPECT_EQ(hands().readyWeapon()->kind, WeaponKind::Shotgun);

  // Slot 0 means empty hands: the old weapon goes away and nothing follows it.
  hands().switchToSlot(0);
  runFrames(30);
  EXPECT_FALSE(find("/Player/View/Weapons/Shotgun")->activeSelf());
  EXPECT_EQ(hands().readyWeapon(), nullptr);
}

TEST_F(FpsTest, ASwitchInterruptedDuringThePutAwayLeavesOnlyTheLastChoiceUp) {
  startWorld();
  holdWeapon(1);
  hands().switchToSlot(3);
  runFrames(6);
  // The second choice arrives 0.1 s into the put-away, before the shotgun has come up, and must
  // replace it rather than queue behind it.
  hands().switchToSlot(4);
  runFrames(30);
  for (const char* name : {"Knife", "Bow", "Shotgun"})
    EXPECT_FALSE(find(std::string("/Player/View/Weapons/") + name)->activeSelf()) << name;
  EXPECT_TRUE(find("/Player/View/Weapons/Hammer")->activeSelf());
}

TEST_F(FpsTest, NoWeaponComesUpWhileThePlayerSitsInTheCar) {
  startWorld();
  host.inCar = true;
  hands().switchToSlot(2);
  runFrames(60);
  EXPECT_FALSE(find("/Player/View/Weapons/Bow")->activeSelf());
  EXPECT_EQ(hands().readyWeapon(), nullptr);
  host.inCar = false;
  // The choice made in the car was kept, so the bow comes up in the first frame after leaving it,
  // without a second switch.
  runFrames(1);
  EXPECT_TRUE(find("/Player/View/Weapons/Bow")->activeSelf());
}

TEST_F(FpsTest, ThePutAwayStillHappensInTheCar) {
  startWorld();
  holdWeapon(1);
  host.inCar = true;
  // The car holds back the raising of a weapon, not the lowering of the one in hand.
  hands().switchToSlot(0);
  runFrames(30);
  EXPECT_FALSE(find("/Player/View/Weapons/Knife")->activeSelf());
}

TEST_F(FpsTest, SwitchWeaponIsAnOperationByName) {
  startWorld();
  find("/Player/View/Weapons")->sendMessage("SwitchWeapon", 4);
  runFrames(30);
  EXPECT_EQ(hands().currentSlot(), 4);
  EXPECT_TRUE(find("/Player/View/Weapons/Hammer")->activeSelf());
}

}  // namespace
}  // namespace dl::test
