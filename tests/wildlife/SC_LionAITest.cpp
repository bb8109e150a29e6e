/*
 * Checks a lion that charges at whoever enters its trigger and strikes at fixed times after the
 * entry. Strikes are not observed directly: the tests advance small frames and note each moment
 * the player's health falls. The attack runs on its own clock until something leaves the trigger,
 * a new entry replaces it or the body is removed. Times are therefore counted from the latest call
 * of enter().
 */
#include "wildlife/SC_LionAI.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fps/PlayerHealth.h"
#include "platform/navigation/NavMeshAgent.h"
#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

constexpr const char* kLion = R"(
  {"name": "Inventory", "components": [{"type": "InventoryHandler"}]},
  {"name": "Lion", "position": [0, 0, 0], "components": [
    {"type": "BoxCollider", "size": [0.8, 1.1, 1.9], "center": [0, 0.55, 0]},
    {"type": "NavMeshAgent"},
    {"type": "ClipPlayer", "clips": [{"name": "Walk", "loop": true}, {"name": "Eating", "loop": true},
                                     {"name": "Run", "loop": true}, {"name": "Death", "length": 1.8}]},
    {"type": "SC_LionAI", "id": 5, "anim": "/Lion"}]})";

constexpr float kStep = 1.0f / 64;  // exact in binary, so waits end exactly on a frame

class LionTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    start(kLion);
    startedAt = engine().time();
  }
  SC_LionAI& lion() { return *component<SC_LionAI>("/Lion"); }
  Object& player() { return *find("/Player"); }
  Collider& playerCollider() { return *player().getComponent<Collider>(); }
  PlayerHealth& health() { return *component<PlayerHealth>("/Player"); }
  // A second call moves the zero point for later strikes but keeps those already noted.
  void enter() {
    lion().onTriggerEnter(playerCollider());
    enteredAt = engine().time();
  }
  /// Runs `seconds` in small steps, noting when the player lost health (seconds since the entry).
  void watch(float seconds) {
    double until = engine().time() + seconds;
    // The small margin keeps a rounding error in the clock from adding one more frame.
    while (engine().time() < until - 1e-6) {
      float before = health().hitPoints;
      runFrames(1, kStep);
      if (health().hitPoints < before) strikes.push_back(engine().time() - enteredAt);
    }
  }
  void kill() {
    for (int i = 0; i < 4; ++i) lion().KillAnimal();
  }

  double startedAt = 0, enteredAt = 0;
  std::vector<double> strikes;
};

// The sizes are compared first so that the loop cannot read past the end. The tolerance is just
// over one frame of 0.015625 s: a strike due at 6.3 s shows at frame 404, which is 6.3125 s.
void expectStrikesAt(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.016) << "strike " << i;
}

TEST_F(LionTest, StrikesFiveTimesAtFixedMomentsWhileThePlayerStays) {
  enter();
  EXPECT_TRUE(lion().isInTrigger);
  watch(14);
  expectStrikesAt(strikes, {2.0, 4.0, 6.3, 9.0, 12.0});
  EXPECT_EQ(health().hitPoints, 0) << "five strikes of 20";
}

// The third strike would be due at 6.3 s, so leaving at 5 s leaves two: 100 - 2 * 20 = 60.
TEST_F(LionTest, LeavingAtFiveSecondsStopsTheAttackAfterTwoStrikes) {
  enter();
  watch(5);
  lion().onTriggerExit(playerCollider());
  EXPECT_FALSE(lion().isInTrigger);
  watch(10);
  expectStrikesAt(strikes, {2.0, 4.0});
  EXPECT_EQ(health().hitPoints, 60);
}

// Entry depends on the tag but leaving does not: an untagged visitor that never entered ends the
// attack before the strike at 4 s.
TEST_F(LionTest, AnyColliderLeavingStopsTheAttack) {
  enter();
  watch(3);
  lion().onTriggerExit(visitor("OtherDeer", "Untagged", {0, 0, 4}));
  watch(10);
  expectStrikesAt(strikes, {2.0});
}

// The second entry comes at 1 s and strikes 2 s later, 3 s after the first. Had the first attack
// gone on, its strike at 2 s would make the count two.
TEST_F(LionTest, EnteringAgainReplacesTheRunningAttack) {
  enter();
  watch(1);
  double firstEntry = enteredAt;
  enter();
  watch(2.5f);
  lion().onTriggerExit(playerCollider());
  watch(10);
  ASSERT_EQ(strikes.size(), 1u) << "no strike of the first attack goes on after the player left";
  EXPECT_NEAR(strikes[0] + enteredAt - firstEntry, 3.0, 0.016);
}

// The killing hit falls at 1 s, so the body goes at 6 s, after the strike at 4 s and before the
// one at 6.3 s. From then on lion() must not be called, as there is no component to return.
TEST_F(LionTest, DyingMidAttackStrikesOnUntilTheBodyIsRemoved) {
  enter();
  watch(1);
  kill();
  EXPECT_TRUE(lion().isKilled);
  watch(4.9f);
  EXPECT_NE(find("/Lion"), nullptr);
  watch(0.2f);
  EXPECT_EQ(find("/Lion"), nullptr) << "removed 5 s after the killing hit";
  EXPECT_EQ(Keys::noOfMeat.get(), 1);
  watch(8);
  expectStrikesAt(strikes, {2.0, 4.0});
}

TEST_F(LionTest, WhileThePlayerDrivesTheCarStartsAnAttackThatDealsNoDamage) {
  controller().isPlayerInCar = true;
  lion().onTriggerEnter(playerCollider());
  EXPECT_FALSE(lion().isInTrigger) << "on foot tag while driving";
  lion().onTriggerEnter(visitor("Car", "Car", {0, 0, 6}));
  EXPECT_TRUE(lion().isInTrigger);
  // 13 s reaches past the last strike time of 12 s, so the whole attack has had its chance to hurt
  // the player.
  watch(13);
  EXPECT_TRUE(strikes.empty());
  EXPECT_EQ(health().hitPoints, 100);
}

// At 10 units the player is beyond the frame-by-frame chase limit tested below, so this
// destination comes from the start of the charge.
TEST_F(LionTest, ChargesStraightAtTheEnemyAfterThePause) {
  player().setPosition({0, 0, 10});
  enter();
  runFor(0.85f);
  EXPECT_EQ(lion().currentState, AIState::Running);
  EXPECT_EQ(component<NavMeshAgent>("/Lion")->destination(), player().position());
}

struct ChaseCase {
  float distance;
  bool chased;
};

class LionChaseTest : public LionTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(LionChaseTest, FollowsFrameByFrameOnlyWithinTwiceTheRangeSquared) {
  Object& me = *find("/Lion");
  player().setPosition(me.position() + Vec3{GetParam().distance, 0, 0});
  lion().enemy = &player();
  lion().currentState = AIState::Running;
  lion().actionTimer = 5;
  runFrames(1);
  if (GetParam().chased) {
    EXPECT_EQ(lion().enemy.get(), &player());
    EXPECT_EQ(component<NavMeshAgent>("/Lion")->destination(), player().position());
  } else {
    EXPECT_FALSE(lion().enemy);
  }
}

// The squared distance is what counts: 6.3 gives 39.69 and is chased, 6.4 gives 40.96 and is not,
// which puts the limit around 40 and not at 40 units.
INSTANTIATE_TEST_SUITE_P(LionDistances, LionChaseTest,
                         ::testing::Values(ChaseCase{3, true}, ChaseCase{6.3f, true}, ChaseCase{6.4f, false},
                                           ChaseCase{15, false}));

}  // namespace
}  // namespace dl::test
