/*
 * Exercises a deer's behaviour: grazing and walking when calm, fleeing from the player or a driven
 * car, and dying after repeated hits. The tests call the trigger, collision and hit handlers
 * directly or write the state fields, then run frames so that the deer's own update acts on them.
 * State, timer, enemy and stuck time work together, so a test that skips ahead has to set those
 * its case depends on. Death is followed by a delay, after which the body disappears and the yield
 * is counted in Keys.
 */
#include "wildlife/SC_DeerAI.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "interactables/InventoryHandler.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

// A list of objects without enclosing brackets, unlike a complete scene; start() takes it as it
// is, and the tests also find a player in the scene.
constexpr const char* kDeer = R"(
  {"name": "Inventory", "components": [{"type": "InventoryHandler"}]},
  {"name": "Deer", "position": [0, 0, 0], "components": [
    {"type": "BoxCollider", "size": [0.6, 1.3, 1.5], "center": [0, 0.65, 0]},
    {"type": "NavMeshAgent"},
    {"type": "ClipPlayer", "clips": [{"name": "Walk", "loop": true}, {"name": "Eating", "loop": true},
                                     {"name": "Run", "loop": true}, {"name": "Death", "length": 1.5}]},
    {"type": "SC_DeerAI", "id": 5, "anim": "/Deer"}]})";

class DeerTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    start(kDeer);
  }
  SC_DeerAI& deer() { return *component<SC_DeerAI>("/Deer"); }
  Object& deerObject() { return *find("/Deer"); }
  NavMeshAgent& agent() { return *component<NavMeshAgent>("/Deer"); }
  std::string clip() { return component<ClipPlayer>("/Deer")->currentClip(); }
  Object& player() { return *find("/Player"); }
  Collider& playerCollider() { return *player().getComponent<Collider>(); }
  void hit(int times) {
    for (int i = 0; i < times; ++i) deer().KillAnimal();
  }
  /// Puts the deer in flight from the player, who stands `d` units behind it.
  void fleeFrom(float d) {
    // The player stands on the negative z side, so straight away from it is positive z. The timer
    // of 5 keeps the running state from expiring during the few frames a test runs.
    player().setPosition(deerObject().position() + Vec3{0, 0, -d});
    deer().enemy = &player();
    deer().currentState = AIState::Running;
    deer().actionTimer = 5;
  }
};

TEST_F(DeerTest, StartsIdleWithItsAwarenessSphereAndAShortFirstPause) {
  EXPECT_EQ(deer().currentState, AIState::Idle);
  ASSERT_TRUE(deer().c);
  EXPECT_TRUE(deer().c->isTrigger);
  EXPECT_EQ(deer().c->radius, 15);
  EXPECT_EQ(deer().agent.get(), &agent());
  EXPECT_EQ(agent().stoppingDistance, 0);
  EXPECT_TRUE(agent().autoBraking);
  EXPECT_GE(deer().actionTimer, 0.0f);
  EXPECT_LE(deer().actionTimer, 2.0f);
  EXPECT_EQ(clip(), "") << "idle plays nothing";
}

TEST_F(DeerTest, ThreeHitsOnlyCountAndTheFourthKills) {
  hit(3);
  EXPECT_FALSE(deer().isKilled);
  EXPECT_EQ(deer().numberOfShots, 3);
  EXPECT_TRUE(agent().enabled());
  hit(1);
  EXPECT_TRUE(deer().isKilled);
  EXPECT_EQ(clip(), "Death");
  EXPECT_FALSE(agent().enabled());
  EXPECT_FALSE(deerObject().getComponent<BoxCollider>()->enabled()) << "the body collider goes off";
  EXPECT_TRUE(deer().c->enabled()) << "the awareness sphere stays on";
  // Each hit logs the count from before it, so the fourth logs 3. Keeping just one-digit lines
  // leaves the other log output out of the comparison.
  std::vector<std::string> shots;
  for (const std::string& line : Log::lines())
    if (line.size() == 1 && std::isdigit(static_cast<unsigned char>(line[0]))) shots.push_back(line);
  EXPECT_EQ(shots, (std::vector<std::string>{"0", "1", "2", "3"}));
}

// The two waits enclose the ten-second mark: at 9.9 s the body is still there and nothing is
// counted, at 10.1 s both have changed.
TEST_F(DeerTest, YieldArrivesTenSecondsAfterDeathAndTheBodyGoes) {
  hit(4);
  runFor(9.9f);
  EXPECT_NE(find("/Deer"), nullptr);
  EXPECT_EQ(Keys::noOfMeat.get(), 0);
  runFor(0.2f);
  EXPECT_EQ(find("/Deer"), nullptr);
  EXPECT_EQ(Keys::noOfMeat.get(), 1) << "id 5 is meat and skin";
  EXPECT_EQ(Keys::noOfSkin.get(), 1);
}

TEST_F(DeerTest, PelletsLandingAfterTheKillingHitHandOverNoSecondYield) {
  hit(6);
  runFor(10.5f);
  EXPECT_EQ(Keys::noOfMeat.get(), 1);
  EXPECT_EQ(Keys::noOfSkin.get(), 1);
}

// The same set-up makes a living deer pick a new destination within a frame, so an unchanged
// destination shows that death stops the update.
TEST_F(DeerTest, ADeadDeerDoesNothingMore) {
  hit(4);
  fleeFrom(5);
  Vec3 before = agent().destination();
  runFrames(5);
  EXPECT_EQ(agent().destination(), before);
  EXPECT_EQ(deer().currentState, AIState::Running);
}

// The field distance holds the square, 19.9 * 19.9 = 396.01, so compare it with squared limits.
// The target mirrors the enemy through the deer: the enemy at z - 19.9 gives a target at z + 19.9.
TEST_F(DeerTest, FleesStraightAwayWhileTheEnemyIsNearerThanRange) {
  fleeFrom(19.9f);
  Vec3 own = deerObject().position();
  runFrames(1);
  EXPECT_EQ(deer().enemy.get(), &player());
  EXPECT_NEAR(deer().distance, 19.9f * 19.9f, 0.05f);
  Vec3 target = agent().destination();
  EXPECT_NEAR(target.x, own.x, 1e-3f);
  EXPECT_NEAR(target.z, own.z + 19.9f, 1e-3f) << "as far again as the enemy is";
  EXPECT_EQ(agent().speed, deer().runningSpeed);
}

// Exactly 20 already counts as out of range. The enemy is set again for the second case because
// the first one cleared it.
TEST_F(DeerTest, ForgetsTheEnemyAtRange) {
  fleeFrom(20.0f);
  runFrames(1);
  EXPECT_FALSE(deer().enemy);
  fleeFrom(25.0f);
  runFrames(1);
  EXPECT_FALSE(deer().enemy);
}

struct TagCase {
  bool inCar;
  const char* tag;
  bool startles;
};

class DeerTagTest : public DeerTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(DeerTagTest, OnlyThePlayerOnFootOrTheCarWhileDrivingStartlesIt) {
  controller().isPlayerInCar = GetParam().inCar;
  deer().currentState = AIState::Eating;
  // The long timer makes the startle visible: it has to be replaced by a pause of 0.24 to 0.8 s,
  // while an ignored visitor leaves the deer eating.
  deer().actionTimer = 10;
  Collider& other = visitor("Visitor", GetParam().tag, {0, 0, 5});
  deer().onTriggerEnter(other);
  if (GetParam().startles) {
    EXPECT_EQ(deer().enemy.get(), &other.object());
    EXPECT_EQ(deer().currentState, AIState::Idle);
    EXPECT_GE(deer().actionTimer, 0.24f);
    EXPECT_LE(deer().actionTimer, 0.8f);
  } else {
    EXPECT_FALSE(deer().enemy);
    EXPECT_EQ(deer().currentState, AIState::Eating);
  }
}

INSTANTIATE_TEST_SUITE_P(DeerTags, DeerTagTest,
                         ::testing::Values(TagCase{false, "Player", true}, TagCase{false, "Car", false},
                                           TagCase{true, "Car", true}, TagCase{true, "Player", false},
                                           TagCase{false, "Untagged", false}));

// The tag sits on the parent with the rigidbody, while the collider belongs to an untagged child.
// The deer has to read the tag through the rigidbody, yet it remembers the child as its enemy.
TEST_F(DeerTest, ACarStartlesItThroughTheBodyItsPartsMoveWith) {
  controller().isPlayerInCar = true;
  Object* car = engine().createObject("Car");
  car->tag = "Car";
  car->addComponent<Rigidbody>();
  Object* body = engine().createObject("Body", car);
  auto* collider = body->addComponent<BoxCollider>();
  deer().onTriggerEnter(*collider);
  EXPECT_EQ(deer().enemy.get(), body);
}

// The log entry comes before the tag decides: while driving, a collider tagged Car is logged but
// not counted. The entry carries the object's name, Ram, and not its tag, CarNew.
TEST_F(DeerTest, OnlyARamByTheCarNewWhileDrivingCountsAsAHit) {
  Collider& ram = visitor("Ram", "CarNew");
  Collider& car = visitor("Car", "Car");
  deer().onCollisionEnter(ram);
  EXPECT_EQ(deer().numberOfShots, 0);
  EXPECT_FALSE(logged("Hit by: ")) << "on foot nothing is logged";
  controller().isPlayerInCar = true;
  deer().onCollisionEnter(car);
  EXPECT_EQ(deer().numberOfShots, 0);
  EXPECT_TRUE(logged("Hit by: Car"));
  deer().onCollisionEnter(ram);
  EXPECT_EQ(deer().numberOfShots, 1);
  EXPECT_TRUE(logged("Hit by: Ram"));
}

TEST_F(DeerTest, EnteringAgainWhileFleeingRestartsThePauseAndTheStart) {
  fleeFrom(10);
  runFrames(1);
  deer().onTriggerEnter(playerCollider());
  EXPECT_EQ(deer().currentState, AIState::Idle);
  EXPECT_LE(deer().actionTimer, 0.8f);
  // The pause has a random length, so the loop stops at the first running frame. Later frames
  // would aim about as far away as the enemy is, 10 units, and break the 2.5 limit below; 60
  // frames bound the wait.
  for (int i = 0; i < 60 && deer().currentState == AIState::Idle; ++i) runFrames(1);
  EXPECT_EQ(deer().currentState, AIState::Running);
  EXPECT_EQ(clip(), "Run");
  EXPECT_LT(Vec3::distance(agent().destination(), deerObject().position()), 2.5f) << "a short start first";
}

// An expired idle timer sends the deer to graze and records where it stands. Six spots with x from
// 0 to 5 leave those from 1 to 5, oldest first.
TEST_F(DeerTest, GrazingPointsKeepTheNewestFive) {
  std::vector<Vec3> spots;
  for (int i = 0; i < 6; ++i) {
    Vec3 at{static_cast<float>(i), 0, 0};
    deerObject().setPosition(at);
    spots.push_back(at);
    deer().currentState = AIState::Idle;
    deer().actionTimer = 0;
    runFrames(1);
    ASSERT_EQ(deer().currentState, AIState::Eating);
    EXPECT_EQ(clip(), "Eating");
    EXPECT_GE(deer().actionTimer, 14);
    EXPECT_LE(deer().actionTimer, 21);
  }
  ASSERT_EQ(deer().previousIdlePoints.size(), 5u);
  EXPECT_EQ(deer().previousIdlePoints.front().x, spots[1].x) << "the oldest went";
  EXPECT_EQ(deer().previousIdlePoints.back().x, spots[5].x);
}

TEST_F(DeerTest, StuckAtTheEdgeWithOneGrazingPointRunsBackToIt) {
  Vec3 grazing{0, 0, 5};
  deer().previousIdlePoints = {grazing};
  deer().timeStuck = 2;
  // Move the deer before calling fleeFrom, which places the player relative to it. A stuck time of
  // 2 is already long enough to count, so one frame decides.
  deerObject().setPosition({19.4f, 0, 0});
  fleeFrom(8);
  runFrames(1);
  EXPECT_LT(deer().distanceToEdge, 1);
  EXPECT_TRUE(deer().reverseFlee);
  EXPECT_EQ(agent().destination(), grazing);
}

// One frame adds only a small amount to the stuck time, which starts far below what the previous
// test needed.
TEST_F(DeerTest, NearTheEdgeTheStuckTimeGrowsUntilItCounts) {
  deerObject().setPosition({19.4f, 0, 0});
  fleeFrom(8);
  runFrames(1);
  EXPECT_FALSE(deer().reverseFlee) << "no grazing point to run back to";
  EXPECT_GT(deer().timeStuck, 0);
  EXPECT_LT(deer().timeStuck, 0.05f);
}

TEST_F(DeerTest, RunningBackPausesTheFlightUntilArrivedAndTheStuckTimeIsSpent) {
  fleeFrom(8);
  deer().reverseFlee = true;
  deer().timeStuck = 0.05f;
  // With its own position as destination the deer has arrived at once, so what still holds back
  // the flight is the stuck time, which counts down from 0.05 to below zero.
  agent().setDestination(deerObject().position());
  runFor(0.2f);
  EXPECT_FALSE(deer().reverseFlee);
  EXPECT_LT(deer().timeStuck, 0);
}

TEST_F(DeerTest, CalmDeerGrazesWalksAShortWayAndGrazesAgain) {
  std::vector<AIState> seen{deer().currentState};
  std::set<std::string> clips;
  Vec3 firstGrazing;
  // States are sampled after each frame and noted when they change, up to the fifth. The frame
  // limit ends the loop if the cycle stalls, and the comparison below then fails.
  for (int i = 0; i < 60 * 50 && seen.size() < 5; ++i) {
    runFrames(1);
    if (deer().currentState != seen.back()) seen.push_back(deer().currentState);
    if (seen.size() == 2 && deer().previousIdlePoints.size() == 1) firstGrazing = deer().previousIdlePoints[0];
    clips.insert(clip());
  }
  EXPECT_EQ(seen, (std::vector<AIState>{AIState::Idle, AIState::Eating, AIState::Walking, AIState::Idle,
                                         AIState::Eating}));
  EXPECT_TRUE(clips.count("Walk"));
  ASSERT_EQ(deer().previousIdlePoints.size(), 2u);
  EXPECT_LE(Vec3::distance(deer().previousIdlePoints[1], firstGrazing), 3.6f) << "a walk of 2 or 3 units";
}

// Repeated because the point is random. It may lie further out than the radius of 3, hence the
// limit of 6.1, and far from the mesh the result is empty, so callers must test it before use.
TEST_F(DeerTest, ARandomReachablePointLiesOnTheMeshNearItsOrigin) {
  for (int i = 0; i < 20; ++i) {
    auto p = deer().RandomNavSphere({0, 0, 0}, 3);
    ASSERT_TRUE(p);
    EXPECT_LE(Vec3::distance(*p, {0, 0, 0}), 6.1f);
  }
  EXPECT_FALSE(deer().RandomNavSphere({200, 0, 0}, 3)) << "no mesh out there";
}

}  // namespace
}  // namespace dl::test
