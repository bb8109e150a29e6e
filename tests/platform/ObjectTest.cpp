/*
 * Checks the object tree: looking up paths, placing children relative to their parents, changing
 * parents, and finding components. The fixture loads one small scene, a turned car with a seat and
 * a closed trunk, and a player standing apart, and the expected numbers come from that layout. A
 * large part deals with world values that are kept between reads. Those tests read first, then
 * change something, and read again, because a stale value can only show up after an earlier read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

class ProbeSeat : public Component {
 public:
  void onEnable() override { record(object().name + ":onEnable"); }
  void onDisable() override { record(object().name + ":onDisable"); }
};

DL_COMPONENT(ProbeSeat) {}

void expectNear(Vec3 a, Vec3 b) {
  // A small tolerance, since turning by angles in floating point does not give exact zeros and
  // ones.
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

// A car turned to face +X with a seat inside, and a player standing apart.
class ObjectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [
      {"name": "Car", "position": [10, 0, 0], "rotation": [0, 90, 0], "children": [
        {"name": "Seat", "position": [0, 1, 0]},
        {"name": "Trunk", "active": false, "children": [{"name": "Can", "components": [{"type": "ProbeSeat"}]}]}]},
      {"name": "Player", "position": [0, 0, 5], "components": [{"type": "ProbeSeat"}]}]})");
    // Drops the onEnable that Player's probe recorded while loading, so the tests see only their
    // own calls.
    recordedCalls().clear();
  }
};

TEST_F(ObjectTest, FindWalksRelativeAndScenePaths) {
  Object* car = find("/Car");
  // A path is resolved from the object it is called on, and a scene path works with or without the
  // leading slash. The trunk is inactive, which does not hide it from path lookups.
  EXPECT_EQ(car->find("Trunk/Can"), find("Car/Trunk/Can"));
  EXPECT_EQ(car->find("Trunk/Missing"), nullptr);
  EXPECT_EQ(find("/Car/Trunk/Can")->path(), "/Car/Trunk/Can");
  EXPECT_EQ(engine().activeScene()->findRoot("Player"), find("/Player"));
  EXPECT_TRUE(find("/Car/Trunk/Can")->isDescendantOf(car));
  EXPECT_FALSE(car->isDescendantOf(find("/Car/Seat")));
}

TEST_F(ObjectTest, ChildPlacementFollowsTheParent) {
  Object* car = find("/Car");
  // Turning by 90 degrees about Y takes forward from +Z to +X. A point 2 ahead of the car at x =
  // 10 is therefore at x = 12.
  expectNear(car->forward(), {1, 0, 0});
  expectNear(car->transformPoint({0, 0, 2}), {12, 0, 0});
  expectNear(car->inverseTransformPoint({12, 0, 0}), {0, 0, 2});
  car->setPosition({20, 0, 0});
  expectNear(find("/Car/Seat")->position(), {20, 1, 0});
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPlacementUnlessToldNot) {
  Object* player = find("/Player");
  Object* seat = find("/Car/Seat");
  player->setParent(seat);
  EXPECT_EQ(player->parent(), seat);
  // Only the parent changes: the local values are worked out anew so that the player stays where
  // it was in the world.
  expectNear(player->position(), {0, 0, 5});

  player->setParent(nullptr);
  EXPECT_EQ(engine().activeScene()->findRoot("Player"), player);
  // With false the local (0, 0, 5) is kept and read in the seat's space. The seat is at (10, 1, 0)
  // facing +X, so the player lands at (15, 1, 0).
  player->setParent(seat, false);
  expectNear(player->localPosition(), {0, 0, 5});
  expectNear(player->position(), seat->transformPoint({0, 0, 5}));
}

TEST_F(ObjectTest, ReparentingRefusesLoops) {
  Object* car = find("/Car");
  // The seat is the car's own child, so the move would close a loop. It is refused and the car
  // stays a root.
  car->setParent(find("/Car/Seat"));
  EXPECT_EQ(car->parent(), nullptr);
  car->setParent(car);
  EXPECT_EQ(car->parent(), nullptr);
}

TEST_F(ObjectTest, MovingUnderAnInactiveParentDisablesAndMovingOutEnablesAgain) {
  Object* player = find("/Player");
  player->setParent(find("/Car/Trunk"));
  EXPECT_FALSE(player->activeInHierarchy());
  player->setParent(nullptr);
  EXPECT_TRUE(player->activeInHierarchy());
  // The player's own active flag is never touched. Its probe is switched only by the state of the
  // parent it moves under or away from.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Player:onDisable", "Player:onEnable"}));
}

// World values are kept between reads: each case reads the seat's world values,
// changes something above or at it, and reads again.
struct StaleCase {
  const char* name;
  void (*change)(Object& car, Object& seat, Object& player);
  Vec3 position;
  Vec3 forward;
  Vec3 scale;
};

// Runs one change for each case between two reads of the seat's world position, facing and scale.
class WorldCacheTest : public ObjectTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(WorldCacheTest, ReadsAfterAChangeAboveOrAtTheObjectSeeIt) {
  Object& car = *find("/Car");
  Object& seat = *find("/Car/Seat");
  Object& player = *find("/Player");
  expectNear(seat.position(), {10, 1, 0});  // the seat's world values are now kept
  expectNear(seat.lossyScale(), {1, 1, 1});
  GetParam().change(car, seat, player);
  expectNear(seat.position(), GetParam().position);
  expectNear(seat.forward(), GetParam().forward);
  expectNear(seat.lossyScale(), GetParam().scale);
  // Going to world space and back must give the same point, which fails if the two directions work
  // from values of different age.
  expectNear(seat.inverseTransformPoint(seat.transformPoint({1, 2, 3})), {1, 2, 3});
}

// The expected values follow from the seat's local (0, 1, 0) under its new parent values. With the
// car scaled by (2, 3, 2) the height 1 becomes 3, while x stays at the car's 10.
INSTANTIATE_TEST_SUITE_P(
    Changes, WorldCacheTest,
    ::testing::Values(
        StaleCase{"ParentMoved", [](Object& car, Object&, Object&) { car.setPosition({20, 0, 0}); },
                  {20, 1, 0}, {1, 0, 0}, {1, 1, 1}},
        StaleCase{"ParentTurned", [](Object& car, Object&, Object&) { car.setLocalEulerAngles({0, 180, 0}); },
                  {10, 1, 0}, {0, 0, -1}, {1, 1, 1}},
        StaleCase{"ParentScaled", [](Object& car, Object&, Object&) { car.setLocalScale({2, 3, 2}); },
                  {10, 3, 0}, {1, 0, 0}, {2, 3, 2}},
        StaleCase{"GrandparentMoved",
                  [](Object& car, Object&, Object& player) {
                    car.setParent(&player, false);  // the car now stands on the player's spot
                    // Two levels above the seat. The car keeps its local (10, 0, 0), so the seat
                    // ends at (0, 5, 5) + (10, 0, 0) + (0, 1, 0) = (10, 6, 5).
                    player.setLocalPosition({0, 5, 5});
                  },
                  {10, 6, 5}, {1, 0, 0}, {1, 1, 1}},
        StaleCase{"MovedTwiceUnread",
                  [](Object& car, Object& seat, Object&) {
                    car.setPosition({30, 0, 0});
                    seat.setLocalPosition({0, 2, 0});
                    // The second move comes while the seat is already out of date and unread. It
                    // must still count, giving x = 40 and not 30.
                    car.setPosition({40, 0, 0});
                  },
                  {40, 2, 0}, {1, 0, 0}, {1, 1, 1}},
        StaleCase{"ReparentedKeepingItsLocalValues",
                  [](Object&, Object& seat, Object& player) { seat.setParent(&player, false); },
                  {0, 1, 5}, {0, 0, 1}, {1, 1, 1}},
        StaleCase{"ReparentedUnderAScaledParent",
                  [](Object&, Object& seat, Object& player) {
                    player.setLocalScale({2, 2, 2});
                    // The seat takes on the player's scale, so its height is 1 * 2 = 2 above the
                    // player at (0, 0, 5).
                    seat.setParent(&player, false);
                  },
                  {0, 2, 5}, {0, 0, 1}, {2, 2, 2}},
        StaleCase{"LeftItsParentKeepingItsWorldPlacement",
                  [](Object& car, Object& seat, Object&) {
                    seat.setParent(nullptr);
                    // The seat has left the car, so this move must no longer reach it.
                    car.setPosition({50, 0, 0});
                  },
                  {10, 1, 0}, {1, 0, 0}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectTest, CopiesOfAMovedOriginalStartWhereItIsNow) {
  Object* car = find("/Car");
  // This read makes the seat keep its world values, so a copy made from them after the move would
  // wrongly start at (10, 1, 0).
  expectNear(find("/Car/Seat")->position(), {10, 1, 0});
  car->setPosition({0, 0, -10});
  Object* copy = engine().instantiate(*find("/Car/Seat"));
  expectNear(copy->position(), {0, 1, -10});
  Object* inner = engine().instantiate(*car, find("/Player"));
  // Under a new parent the copy keeps its local values: the player's z of 5 and the car's -10 make
  // -5, and the seat is 1 higher.
  expectNear(inner->find("Seat")->position(), {0, 1, -5});
}

TEST_F(ObjectTest, AWatcherHearsOfEachMoveOnceUntilItReadsAgain) {
  struct Counter : TransformWatcher {
    int calls = 0;
    void worldMoved(Object&) override { ++calls; }
  } watcher;
  Object* car = find("/Car");
  Object* seat = find("/Car/Seat");
  seat->setTransformWatcher(&watcher);
  // The read arms the watcher: a move is reported only if the world values were read since the
  // last report.
  seat->position();
  car->setPosition({1, 0, 0});
  car->setPosition({2, 0, 0});
  EXPECT_EQ(watcher.calls, 1) << "unread in between";
  seat->position();
  car->setLocalScale({2, 2, 2});
  // A change of the parent's scale counts as well, although the seat's own local values stay the
  // same.
  EXPECT_EQ(watcher.calls, 2);
  seat->position();
  seat->setParent(find("/Player"));
  EXPECT_EQ(watcher.calls, 3) << "a new parent counts as a move";
  // The watcher is a local variable and the scene outlives the test body, so it has to be taken
  // off before it goes away.
  seat->setTransformWatcher(nullptr);
}

TEST_F(ObjectTest, ComponentLookupsSearchUpAndDownTheHierarchy) {
  Object* car = find("/Car");
  EXPECT_EQ(car->getComponentInChildren<ProbeSeat>(), nullptr) << "the trunk is closed";
  EXPECT_EQ(car->getComponentInChildren<ProbeSeat>(true), find("/Car/Trunk/Can")->getComponent<ProbeSeat>());
  // The upward search begins with the object itself, and finds the probe here even though the
  // trunk is inactive.
  EXPECT_EQ(find("/Car/Trunk/Can")->getComponentInParent<ProbeSeat>(), find("/Car/Trunk/Can")->getComponent<ProbeSeat>());
  EXPECT_EQ(find("/Car/Seat")->getComponentInParent<ProbeSeat>(), nullptr);
  find("/Player")->addComponent<ProbeSeat>();
  EXPECT_EQ(find("/Player")->getComponents<ProbeSeat>().size(), 2u);
  // The car comes before the player in the scene, but the probe in its closed trunk is passed
  // over. Of the player's two probes the first one is returned.
  EXPECT_EQ(engine().findObjectOfType<ProbeSeat>(), find("/Player")->getComponent<ProbeSeat>());
}

}  // namespace
}  // namespace dl::test
