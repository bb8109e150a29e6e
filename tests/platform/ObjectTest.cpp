/*
 * Checks the object tree: lookup by path, placement relative to a parent, moving between parents,
 * and the search for components up and down. Every test starts from the same small scene, in which
 * the car's quarter turn makes local and world axes differ and its inactive trunk gives a place
 * where components are switched off. The seat probe records enable and disable calls, so moving an
 * object can be seen to switch it.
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

// The quarter turn goes through floating-point rotation, so results are compared within 0.0001 on
// each axis.
void expectNear(Vec3 a, Vec3 b) {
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
    recordedCalls().clear();
  }
};

TEST_F(ObjectTest, FindWalksRelativeAndScenePaths) {
  Object* car = find("/Car");
  // A path from an object starts at its children. A scene path starts at the roots and works with
  // or without the leading slash; inactive objects are found too.
  EXPECT_EQ(car->find("Trunk/Can"), find("Car/Trunk/Can"));
  EXPECT_EQ(car->find("Trunk/Missing"), nullptr);
  EXPECT_EQ(find("/Car/Trunk/Can")->path(), "/Car/Trunk/Can");
  EXPECT_EQ(engine().activeScene()->findRoot("Player"), find("/Player"));
  EXPECT_TRUE(find("/Car/Trunk/Can")->isDescendantOf(car));
  EXPECT_FALSE(car->isDescendantOf(find("/Car/Seat")));
}

TEST_F(ObjectTest, ChildPlacementFollowsTheParent) {
  Object* car = find("/Car");
  expectNear(car->forward(), {1, 0, 0});
  // The turn carries local +Z onto world +X, so 2 ahead of a car at x = 10 is x = 12. The inverse
  // takes the same point back.
  expectNear(car->transformPoint({0, 0, 2}), {12, 0, 0});
  expectNear(car->inverseTransformPoint({12, 0, 0}), {0, 0, 2});
  car->setPosition({20, 0, 0});
  // The seat's offset of 1 points along the turning axis, so the rotation leaves it alone and only
  // the car's move shows.
  expectNear(find("/Car/Seat")->position(), {20, 1, 0});
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPlacementUnlessToldNot) {
  Object* player = find("/Player");
  Object* seat = find("/Car/Seat");
  player->setParent(seat);
  EXPECT_EQ(player->parent(), seat);
  expectNear(player->position(), {0, 0, 5});

  player->setParent(nullptr);
  EXPECT_EQ(engine().activeScene()->findRoot("Player"), player);
  // With false the local position is kept instead, so the player jumps: 5 ahead of the seat is
  // (15, 1, 0) in the world.
  player->setParent(seat, false);
  expectNear(player->localPosition(), {0, 0, 5});
  expectNear(player->position(), seat->transformPoint({0, 0, 5}));
}

// A move under its own descendant or under itself leaves the car where it was, as a root.
TEST_F(ObjectTest, ReparentingRefusesLoops) {
  Object* car = find("/Car");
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
  // Each move changes the player's state once, so there is one call for going in and one for
  // coming out.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Player:onDisable", "Player:onEnable"}));
}

TEST_F(ObjectTest, ComponentLookupsSearchUpAndDownTheHierarchy) {
  Object* car = find("/Car");
  EXPECT_EQ(car->getComponentInChildren<ProbeSeat>(), nullptr) << "the trunk is closed";
  EXPECT_EQ(car->getComponentInChildren<ProbeSeat>(true), find("/Car/Trunk/Can")->getComponent<ProbeSeat>());
  // The upward search begins with the object itself, and finds the probe although Can is inactive.
  EXPECT_EQ(find("/Car/Trunk/Can")->getComponentInParent<ProbeSeat>(), find("/Car/Trunk/Can")->getComponent<ProbeSeat>());
  EXPECT_EQ(find("/Car/Seat")->getComponentInParent<ProbeSeat>(), nullptr);
  find("/Player")->addComponent<ProbeSeat>();
  EXPECT_EQ(find("/Player")->getComponents<ProbeSeat>().size(), 2u);
  // Can comes earlier in the scene, but its probe is passed over because the trunk is inactive.
  EXPECT_EQ(engine().findObjectOfType<ProbeSeat>(), find("/Player")->getComponent<ProbeSeat>());
}

}  // namespace
}  // namespace dl::test
