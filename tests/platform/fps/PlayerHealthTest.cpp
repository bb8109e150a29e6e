/*
 * Checks how damage and healing change the player's hit points and what the host is told about it.
 * Damage goes directly to the health component or arrives as a named message, and the fake host
 * collects the values shown and the game-over calls. The first frame already reports the start
 * value of 100, so the list of shown values begins with that entry.
 */
#include <gtest/gtest.h>

#include "platform/fps/FpsFixture.h"
#include "platform/fps/HealthPickup.h"

namespace dl::test {
namespace {

TEST_F(FpsTest, TheHealthBarHearsTheStartValueThenWholePointsAfterDamage) {
  startWorld();
  health().ApplyDamage(20.5f);  // 79.5, shown as 80: halves go to the even neighbour
  health().ApplyDamage(1);      // 78.5, shown as 78
  EXPECT_EQ(host.healthShown, (std::vector<float>{100, 80, 78}));
  EXPECT_FLOAT_EQ(health().hitPoints, 78.5f);
}

TEST_F(FpsTest, DamageIsIgnoredWhileThePlayerSitsInTheCar) {
  startWorld();
  host.inCar = true;
  health().ApplyDamage(20);
  EXPECT_FLOAT_EQ(health().hitPoints, 100);
  // The one entry is the start value; ignored damage reports nothing.
  EXPECT_EQ(host.healthShown.size(), 1u);
}

TEST_F(FpsTest, TheAnimalsReachDamageByTheirOwnSpelling) {
  startWorld();
  // The message name has to match this spelling exactly to reach the damage operation.
  find("/Player")->sendMessage("ApplyDemage", 20.0f);
  EXPECT_FLOAT_EQ(health().hitPoints, 80);
}

TEST_F(FpsTest, GameOverComesTwoSecondsAfterDeathAndOnlyOnce) {
  startWorld();
  for (int i = 0; i < 5; ++i) health().ApplyDamage(20);
  EXPECT_TRUE(health().dead());
  EXPECT_FLOAT_EQ(health().hitPoints, 0);
  runFrames(114);  // 1.9 s
  EXPECT_EQ(host.gameOvers, 0);
  // This bite at 1.9 s must not restart the two-second wait: game over is still due by 2.1 s,
  // after the next 12 frames.
  health().ApplyDamage(20);  // a lion still biting the dead player
  runFrames(12);
  EXPECT_EQ(host.gameOvers, 1);
  runFrames(300);
  EXPECT_EQ(host.gameOvers, 1);
  EXPECT_EQ(host.healthShown.back(), 0);
}

TEST_F(FpsTest, DamageBeyondTheHitPointsStopsAtZero) {
  startWorld();
  health().ApplyDamage(250);
  // 100 - 250 would be -150, but the hit points are held at 0.
  EXPECT_FLOAT_EQ(health().hitPoints, 0);
  EXPECT_TRUE(health().dead());
}

TEST_F(FpsTest, AHealthPickupHealsUpToTheMaximumAndIsGone) {
  startWorld(R"({"name": "Medkit", "tag": "Usable", "position": [0, 1.8, 2],
                 "components": [{"type": "BoxCollider"}, {"type": "HealthPickup", "healAmount": 25}]},)");
  health().ApplyDamage(10);
  controller().lookAt(find("/Medkit")->position());
  controller().use();
  // 90 + 25 would be 115; the maximum caps it at 100.
  EXPECT_FLOAT_EQ(health().hitPoints, 100);
  EXPECT_EQ(host.healthShown.back(), 100);
  EXPECT_FALSE(find("/Medkit")->activeSelf());
}

TEST_F(FpsTest, WithoutAHostNothingIsToldAndDamageCounts) {
  // The host has to go before the world starts, or it would still hear the start value in the
  // first frame.
  FirstPersonHost::setHost(nullptr);
  startWorld();
  health().ApplyDamage(100);
  // 2.5 s, past the moment at which a host would be told of the game over.
  runFrames(150);
  EXPECT_TRUE(health().dead());
  EXPECT_TRUE(host.healthShown.empty());
  EXPECT_EQ(host.gameOvers, 0);
}

}  // namespace
}  // namespace dl::test
