/*
 * Drives one trigger object through its enter and exit handlers and checks what each id does to
 * the road sections, the pump flag and the hint panel. The handlers are called directly with a
 * visitor's collider, so no physics overlap is needed. Visitors are told apart by tag, and a test
 * picks the behaviour by setting the id just before the call.
 */
#include "guidance/PositionPointer.h"

#include <gtest/gtest.h>

#include <string>

#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

class PositionPointerTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    load(R"({"name": "Pointer", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PositionPointer"}]},
      {"name": "Section0", "position": [0, 0, 0]}, {"name": "Section1", "active": false},
      {"name": "Block0", "active": false}, {"name": "Block1"})");
    Keys::istTimeStart.set(1);
    // This frame lets the scene's components start before the section and blocker lists are
    // replaced with the small ones made here.
    runFrames(1);
    References& r = references();
    // Both lists are indexed by section number, so their order matters: entry 0 is the section
    // that is active at the start.
    r.enviroments = {find("/Section0"), find("/Section1")};
    r.wayBlocker = {find("/Block0"), find("/Block1")};
    player = &visitor("Walker", "Player");
    car = &visitor("Car", "Car");
  }
  // There is a single pointer object, so a second call changes the id of the same component rather
  // than giving another pointer.
  PositionPointer& pointer(int id) {
    auto* p = component<PositionPointer>("/Pointer");
    p->id = id;
    return *p;
  }
  std::string hint() { return text("/HUD/HintPanel/HelperText").text; }

  Collider* player = nullptr;
  Collider* car = nullptr;
};

TEST_F(PositionPointerTest, RoadPointersMoveTheirSectionAheadForThePlayerAndTheCar) {
  pointer(0).onTriggerEnter(*player);
  EXPECT_TRUE(logged("in SetEnviroment id=0"));
  EXPECT_EQ(controller().envirmntNumber, 1);
  EXPECT_TRUE(active("/Section1"));
  pointer(1).onTriggerEnter(*car);
  EXPECT_TRUE(logged("car trigger"));
  // With two sections the number goes 0 to 1 at pointer 0, then back to 0 at pointer 1.
  EXPECT_EQ(controller().envirmntNumber, 0);
  EXPECT_TRUE(active("/Pointer")) << "road pointers work on every pass";
}

TEST_F(PositionPointerTest, OnlyTheCarMarksThePump) {
  PositionPointer& pump = pointer(2);
  pump.onTriggerEnter(*player);
  EXPECT_FALSE(controller().isCarAtPump);
  pump.onTriggerEnter(*car);
  EXPECT_TRUE(controller().isCarAtPump);
  // The exit must check the tag as the enter does, or a player stepping out would clear the flag
  // while the car still stands there.
  pump.onTriggerExit(*player);
  EXPECT_TRUE(controller().isCarAtPump) << "the player walking off changes nothing";
  pump.onTriggerExit(*car);
  EXPECT_FALSE(controller().isCarAtPump);
}

TEST_F(PositionPointerTest, TheGarageHintIsForThePlayerOnFoot) {
  pointer(3).onTriggerEnter(*car);
  EXPECT_NE(hint(), "Take car from garage");
  pointer(3).onTriggerEnter(*player);
  EXPECT_EQ(hint(), "Take car from garage");
  EXPECT_TRUE(active("/HUD/HintPanel"));
  EXPECT_TRUE(active("/Pointer"));
}

TEST_F(PositionPointerTest, TheBarrierHintShowsOnceAndThePointerIsGone) {
  pointer(4).onTriggerEnter(*player);
  EXPECT_EQ(hint(), "Pick up barriers from road to take the car");
  EXPECT_FALSE(active("/Pointer"));
}

TEST_F(PositionPointerTest, TheCarGetsTheBarrierHintToo) {
  pointer(4).onTriggerEnter(*car);
  EXPECT_EQ(hint(), "Pick up barriers from road to take the car");
  EXPECT_FALSE(active("/Pointer"));
}

TEST_F(PositionPointerTest, AOneOffPointerGoesForAnythingThatEnters) {
  pointer(-1).onTriggerEnter(visitor("Stone", "Untagged"));
  EXPECT_FALSE(active("/Pointer"));
}

TEST_F(PositionPointerTest, OtherIdsDoNothing) {
  pointer(7).onTriggerEnter(*player);
  pointer(7).onTriggerEnter(*car);
  EXPECT_TRUE(active("/Pointer"));
  EXPECT_FALSE(controller().isCarAtPump);
  // The log line is the trace that a section change ran, so its absence shows that neither visitor
  // started one.
  EXPECT_FALSE(logged("in SetEnviroment"));
}

}  // namespace
}  // namespace dl::test
