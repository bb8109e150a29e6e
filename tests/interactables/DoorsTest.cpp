/*
 * Opens and closes the kinds of door in the game and checks their angles, flags, tags and animator
 * settings. Turning doors sweep a fixed fraction each frame, so tests count frames. Car doors only
 * set animator flags when used and change their state when the animation's end event arrives,
 * which tests call by hand. The trunk lid changes its state at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "interactables/CarDoors.h"
#include "interactables/Doors.h"
#include "interactables/InteractablesFixture.h"
#include "interactables/OpenCarDicky.h"
#include "platform/Log.h"
#include "platform/animation/Animator.h"

namespace dl::test {

class DoorsTest : public InteractablesTest {
 protected:
  Doors& door(const std::string& path) { return *component<Doors>(path); }
  /// The door's world yaw, as the direction its own z axis points.
  float yaw(const std::string& path) {
    Vec3 f = find(path)->forward();
    // With x first, a door facing +z gives 0 and one facing +x gives 90. Half a turn can come out
    // as 180 or -180, so tests compare its absolute value.
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  }
  void steps(int n) { runFrames(n, 0.02f); }
};

TEST_F(DoorsTest, AnOrdinaryDoorSwingsOpenInTwentySweepsAndEndsOnTheTwentyFirst) {
  startScene();
  // Lines logged while the scene starts would spoil the count of sweeps below.
  Log::clear();
  door("/Door").PickUpItem();
  EXPECT_EQ(find("/Door")->tag, "Untagged");
  // Twenty frames use the fractions 0 to 0.95, logging 90 + 90 * fraction: 90, 94.5 and so on up
  // to about 175.5. The next frame sets the end angle, raises the open flag and logs nothing.
  steps(20);
  EXPECT_TRUE(door("/Door").lerpStart);
  EXPECT_FALSE(door("/Door").open);
  steps(1);
  EXPECT_FALSE(door("/Door").lerpStart);
  EXPECT_TRUE(door("/Door").open);
  EXPECT_FALSE(door("/Door").close);
  EXPECT_EQ(find("/Door")->tag, "Usable");
  EXPECT_NEAR(std::fabs(yaw("/Door")), 180, 1e-3);
  ASSERT_EQ(Log::lines().size(), 20u);
  EXPECT_EQ(Log::lines()[0], "90");
  EXPECT_EQ(Log::lines()[1], "94.5");
  EXPECT_EQ(Log::lines()[19], "175.50002") << "the fraction adds up 0.05 in single precision";
}

TEST_F(DoorsTest, TheNextUseClosesItBackToNinety) {
  startScene();
  door("/Door").PickUpItem();
  steps(21);
  door("/Door").PickUpItem();
  steps(21);
  EXPECT_TRUE(door("/Door").close);
  EXPECT_FALSE(door("/Door").open);
  EXPECT_NEAR(yaw("/Door"), 90, 1e-3);
}

TEST_F(DoorsTest, AHouseDoorReportsOpenAsSoonAsItStarts) {
  startScene();
  door("/HouseDoor").PickUpItem();
  // Checked before any frame has run: this kind swaps its flags at the start of the sweep, while
  // an ordinary door does so at the end.
  EXPECT_TRUE(door("/HouseDoor").open);
  EXPECT_FALSE(door("/HouseDoor").close);
  steps(21);
  EXPECT_NEAR(std::fabs(yaw("/HouseDoor")), 180, 1e-3);
  door("/HouseDoor").PickUpItem();
  EXPECT_TRUE(door("/HouseDoor").close);
  steps(21);
  EXPECT_NEAR(yaw("/HouseDoor"), -90, 1e-3);
}

TEST_F(DoorsTest, ASimpleDoorPlaysOnceAndIsThenNoLongerUsable) {
  startScene();
  Object* hatch = engine().createObject("Hatch");
  hatch->tag = "Usable";
  auto* anim = hatch->addComponent<Animator>();
  // Switched off beforehand so that the check after the use shows the door turned it on.
  anim->setEnabled(false);
  auto* simple = hatch->addComponent<Doors>();
  simple->isSimpleDoor = true;
  // The door's start has to run before its first use is tested.
  runFrames(1);
  EXPECT_FALSE(simple->close);
  simple->PickUpItem();
  EXPECT_TRUE(anim->enabled());
  EXPECT_EQ(hatch->tag, "Untagged");
}

class CarDoorsTest : public InteractablesTest {
 protected:
  // Called by the tests themselves, not by the framework, so that one test can build its door
  // without the first frame.
  void SetUpDoor() {
    startScene();
    door = engine().createObject("CarDoor");
    door->addComponent<CarDoors>();
    animator = door->addComponent<Animator>();
    runFrames(1);
  }
  CarDoors& doors() { return *door->getComponent<CarDoors>(); }
  Object* door = nullptr;
  Animator* animator = nullptr;
};

TEST_F(CarDoorsTest, OpeningSetsTheFlagsAndTheStateChangesOnlyWhenTheAnimationEnds) {
  SetUpDoor();
  EXPECT_TRUE(doors().isGateClose);
  doors().PickUpItem();
  EXPECT_TRUE(animator->getBool("open"));
  EXPECT_FALSE(animator->getBool("close"));
  EXPECT_TRUE(doors().isGateClose);
  doors().AnimationCompleteEvent();
  EXPECT_TRUE(doors().isGateOpen);
  EXPECT_FALSE(doors().isGateClose);
  doors().PickUpItem();
  EXPECT_TRUE(animator->getBool("close"));
  EXPECT_FALSE(animator->getBool("open"));
  // Either event ends a movement and flips the state: the other one finished the opening, and this
  // one finishes the closing.
  doors().AnimComplete();
  EXPECT_TRUE(doors().isGateClose);
  EXPECT_FALSE(doors().isGateOpen);
}

TEST_F(CarDoorsTest, TheClipEventOfADrivingSeatDoorNeverBoards) {
  SetUpDoor();
  doors().isDrivingSeatDoor = true;
  doors().AnimComplete();
  EXPECT_TRUE(doors().isGateOpen);
  EXPECT_FALSE(gc().isPlayerInCar);
}

// The use that fits a door's panel switches the door on and reaches it in the same
// delivery, before the door has ever started: it must still swing open.
TEST_F(CarDoorsTest, ADoorUsedBeforeItsFirstStartOpens) {
  startScene();
  door = engine().createObject("CarDoor");
  door->addComponent<CarDoors>();
  animator = door->addComponent<Animator>();
  doors().PickUpItem();
  EXPECT_TRUE(animator->getBool("open"));
  EXPECT_FALSE(animator->getBool("close"));
  // The door's start runs only now, after the use. It must not undo the opening, or the end event
  // would leave the door closed.
  runFrames(1);
  doors().AnimationCompleteEvent();
  EXPECT_TRUE(doors().isGateOpen);
  EXPECT_FALSE(doors().isGateClose);
}

TEST_F(DoorsTest, TheTrunkFlipsOnEveryUse) {
  startScene();
  auto& trunk = *component<OpenCarDicky>("/Trunk2");
  auto& anim = *find("/Trunk2")->getComponent<Animator>();
  trunk.PickUpItem();
  EXPECT_TRUE(anim.getBool("open"));
  // No end event is needed here; the flag flips within the use itself, so two uses in a row
  // without a frame between them work.
  EXPECT_FALSE(trunk.isClose);
  trunk.PickUpItem();
  EXPECT_TRUE(anim.getBool("close"));
  EXPECT_FALSE(anim.getBool("open"));
  EXPECT_TRUE(trunk.isClose);
}

}  // namespace dl::test
