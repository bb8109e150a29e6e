/*
 * Checks which objects hear about a trigger being entered or left, how often and in what order.
 * The fixture puts a 4-unit trigger box at the origin and a walker with a body at x = 10, both
 * recording their calls, and steps the world before a test moves anything. Tests then place
 * objects directly and step again, because overlaps are found by the physics step and not by
 * setting a position. The record is not cleared between moves, so the expected lists cover the
 * whole test.
 */
#include <gtest/gtest.h>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/PhysicsFixture.h"

namespace dl::test {
namespace {

using Calls = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    zone = &make("Zone", {});
    zoneCollider = &box(*zone, {4, 4, 4}, true);
    probe(*zone);
    walker = &make("Walker", {10, 0, 0});
    body(*walker, true);
    walkerCollider = &box(*walker, {1, 1, 1});
    probe(*walker);
    steps(2);
  }
  // Jumps straight to the place without sweeping the path, then steps so the new overlap is found
  // and reported. The zone spans -2 to 2, so a walker at x = 1, covering 0.5 to 1.5, is fully
  // inside.
  void walkTo(Vec3 at) {
    walker->setPosition(at);
    steps(2);
  }
  Object* zone = nullptr;
  Object* walker = nullptr;
  Collider* zoneCollider = nullptr;
  Collider* walkerCollider = nullptr;
};

TEST_F(TriggerTest, EnterAndExitReachBothObjects) {
  walkTo({1, 0, 0});
  walkTo({10, 0, 0});
  EXPECT_EQ(recordedCalls(), (Calls{"Zone:enter:Walker", "Walker:enter:Zone", "Zone:exit:Walker", "Walker:exit:Zone"}));
}

TEST_F(TriggerTest, DeactivatingInsideRaisesNoExitAndComingBackEntersAgain) {
  walkTo({1, 0, 0});
  walker->setActive(false);
  steps(3);
  EXPECT_EQ(recordedCalls(), (Calls{"Zone:enter:Walker", "Walker:enter:Zone"}));
  walker->setActive(true);
  steps(2);
  // Deactivation forgets the overlap silently, so coming back counts as a new entry: two enters
  // and no exit.
  EXPECT_EQ(countRecorded("Zone:enter:Walker"), 2);
  EXPECT_EQ(countRecorded("Zone:exit:Walker"), 0);
}

TEST_F(TriggerTest, DeactivatedTriggerSeesNothingUntilBack) {
  zone->setActive(false);
  walkTo({1, 0, 0});
  EXPECT_TRUE(recordedCalls().empty());
  zone->setActive(true);
  steps(2);
  EXPECT_EQ(recordedCalls(), (Calls{"Zone:enter:Walker", "Walker:enter:Zone"}));
}

TEST_F(TriggerTest, DisabledColliderRaisesNoEvents) {
  walkerCollider->setEnabled(false);
  walkTo({1, 0, 0});
  walkTo({10, 0, 0});
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(TriggerTest, StaticObjectInsideTriggerRaisesNothing) {
  Object& rock = make("Rock", {0.5f, 0, 0});
  box(rock, {1, 1, 1});
  probe(rock);
  // Neither the rock nor the zone has a body, so their overlap, with the rock covering x from 0 to
  // 1, is not an event.
  steps(3);
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(TriggerTest, TeleportedTriggerTakesItsVolumeAlong) {
  zone->setPosition({10, 0, 0});
  steps(2);
  EXPECT_EQ(recordedCalls(), (Calls{"Zone:enter:Walker", "Walker:enter:Zone"}));
}

TEST_F(TriggerTest, SphereTriggerAddedAtRunTimeSeesAWalkingCharacter) {
  Object& deer = make("Deer", {20, 1, 0});
  auto* sense = deer.addComponent<SphereCollider>();
  sense->isTrigger = true;
  sense->radius = 3;
  probe(deer);
  Object& player = make("Player", {30, 1, 0});
  player.addComponent<CharacterMover>();
  steps(2);
  // Twenty moves of 0.5 take the player from x = 30 to the centre of the sphere at 20. It crosses
  // the edge partway and stays inside, so a count of 1 also shows that staying does not repeat the
  // enter.
  for (int i = 0; i < 20; ++i) {
    player.getComponent<CharacterMover>()->move({-0.5f, 0, 0});
    steps(1);
  }
  EXPECT_EQ(countRecorded("Deer:enter:Player"), 1);
}

TEST_F(TriggerTest, ChildColliderAlsoTellsItsRigidbodyObject) {
  Object& car = make("Car", {10, 0, 10});
  body(car, true);
  probe(car);
  Object& door = make("Door", {}, &car);
  // The car has a body but no collider of its own. The zone hears once, about the door, while both
  // the door and the car that owns the body are told.
  box(door, {1, 1, 1});
  probe(door);
  car.setPosition({1, 0, 0});
  steps(2);
  EXPECT_EQ(recordedCalls(), (Calls{"Zone:enter:Door", "Door:enter:Zone", "Car:enter:Zone"}));
}

TEST_F(TriggerTest, TriggerRidingABodyIgnoresThatBody) {
  Object& car = make("Car", {10, 0, 10});
  body(car, true);
  box(car, {2, 1, 4});
  Object& seat = make("Seat", {}, &car);
  // The seat's box lies wholly within the car's box, so the two overlap all the time, yet they
  // belong to the same body.
  box(seat, {1, 1, 1}, true);
  probe(seat);
  steps(3);
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(TriggerTest, StagedEnterGoesThroughTheSamePath) {
  // Nothing is stepped and the walker is still at x = 10, so these events come from the direct
  // calls alone and are recorded before the calls return.
  engine().system<PhysicsSystem>().deliverTriggerEnter(*zoneCollider, *walkerCollider);
  engine().system<PhysicsSystem>().deliverTriggerExit(*zoneCollider, *walkerCollider);
  EXPECT_EQ(recordedCalls(), (Calls{"Zone:enter:Walker", "Walker:enter:Zone", "Zone:exit:Walker", "Walker:exit:Zone"}));
}

TEST_F(TriggerTest, HandlerSwitchingTheOtherOffStopsItsLaterEvents) {
  struct Switcher : Component {
    // Runs in the middle of delivery: the zone's side has been told and the entering object goes
    // inactive before its own side is, so Walker and Second must record nothing.
    void onTriggerEnter(Collider& other) override { other.object().setActive(false); }
  };
  zone->addComponent<Switcher>();
  Object& second = make("Second", {10, 5, 0});
  body(second, true);
  box(second, {1, 1, 1});
  probe(second);
  steps(1);
  walker->setPosition({1, 0, 0});
  second.setPosition({-1, 0, 0});
  steps(2);
  EXPECT_EQ(recordedCalls(), (Calls{"Zone:enter:Walker", "Zone:enter:Second"}));
}

// A car of several colliders is in a zone from its first collider's entry to its
// last one's exit: one crossing is one enter and one exit.
TEST_F(TriggerTest, ABodyOfManyCollidersEntersAndLeavesOnce) {
  Object& car = make("Car", {0, 0, -10});
  body(car, true);
  probe(car);
  box(car, {1, 1, 1});
  Object& bumper = make("Bumper", {0, 0, 1.5f}, &car);
  box(bumper, {1, 1, 0.5f});
  Object& boot = make("Boot", {0, 0, -1.5f}, &car);
  box(boot, {1, 1, 0.5f});
  Object& sensor = make("Sensor", {}, &car);  // a trigger riding on the car is the car too
  box(sensor, {0.5f, 0.5f, 0.5f}, true);
  steps(2);
  // The bumper's front reaches the zone's edge at -2 when the car is at z = -3.75, and the boot's
  // rear leaves the edge at 2 when the car is at 3.75. Steps of 0.5 are exact in floating point,
  // so the last place is exactly z = 10.
  for (float z = -10; z <= 10; z += 0.5f) {
    car.setPosition({0, 0, z});
    steps(1);
  }
  EXPECT_EQ(countRecorded("Zone:enter:Bumper"), 1);
  EXPECT_EQ(countRecorded("Zone:enter:Car") + countRecorded("Zone:enter:Boot") + countRecorded("Zone:enter:Sensor"), 0);
  EXPECT_EQ(countRecorded("Zone:exit:Boot"), 1);
  EXPECT_EQ(countRecorded("Zone:exit:Car") + countRecorded("Zone:exit:Bumper"), 0);
  EXPECT_EQ(countRecorded("Car:enter:Zone"), 1);
  EXPECT_EQ(countRecorded("Car:exit:Zone"), 1);
}

// The car's front past the zone's edge while its body is still inside: still there.
TEST_F(TriggerTest, ABodyStaysInsideWhileAnyOfItsCollidersIs) {
  Object& car = make("Car", {0, 0, -10});
  body(car, true);
  probe(car);
  box(car, {1, 1, 1});
  Object& bumper = make("Bumper", {0, 0, 2}, &car);
  // With the car at z = 0 the bumper covers 1.75 to 2.25 and straddles the zone's edge at 2. At z
  // = 1 it covers 2.75 to 3.25, while the car's own box covers 0.5 to 1.5.
  box(bumper, {1, 1, 0.5f});
  car.setPosition({0, 0, 0});
  steps(2);
  car.setPosition({0, 0, 1});  // the bumper is out, the body still in
  steps(2);
  EXPECT_EQ(countRecorded("Zone:exit:Bumper") + countRecorded("Zone:exit:Car"), 0);
  car.setActive(false);  // leaving the world forgets it without an exit
  steps(2);
  car.setActive(true);
  steps(2);
  EXPECT_EQ(countRecorded("Car:enter:Zone"), 2);
  EXPECT_EQ(countRecorded("Car:exit:Zone"), 0);
}

}  // namespace
}  // namespace dl::test
