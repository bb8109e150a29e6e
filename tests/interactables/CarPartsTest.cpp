/*
 * Carries car parts from the ground to the car: taking a part reveals the spot it fits, and using
 * that spot with the part in hand fits it. A fitted door panel also makes its door usable. Most
 * tests act through use(), which runs a frame afterwards so that the effects can be seen, while
 * the door test sends the message itself. The argument of startScene() is 0 for a first run, the
 * only kind in which a fitted part counts as a step.
 */
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "interactables/CarDoors.h"
#include "interactables/InteractablesFixture.h"
#include "interactables/PlaceItem.h"
#include "platform/Log.h"
#include "platform/kits/Highlight.h"
#include "platform/physics/Collider.h"

namespace dl::test {

class CarPartsTest : public InteractablesTest {
 protected:
  void use(const std::string& path) {
    component<PlaceItem>(path)->PickUpItem();
    runFrames(1);
  }
};

TEST_F(CarPartsTest, CarryingAPartShowsItsSpot) {
  startScene(0);
  use("/Part");
  // A taken part moves under the player's hand, so its path changes and later calls must use the
  // new one.
  EXPECT_EQ(gc().itemInHand.get(), find("/Player/View/Hand/Part"));
  EXPECT_TRUE(active("/Cars/Starter/Spot"));
  EXPECT_TRUE(active("/Player/View/HandItems/Part")) << "hand model 5 is the part's id";
  EXPECT_TRUE(logged("Enab........"));
}

TEST_F(CarPartsTest, APartUsedWithAFullHandShowsItsSpotWithoutBeingTaken) {
  startScene(0);
  use("/DoorPart");
  use("/Part");
  EXPECT_TRUE(active("/Cars/Starter/Spot"));
  // A null parent means the part still lies at the top of the scene; the hand kept the door panel.
  EXPECT_EQ(find("/Part")->parent(), nullptr);
}

TEST_F(CarPartsTest, DroppingAPartHidesItsSpotAndTheDropButton) {
  startScene(0);
  use("/Part");
  component<PlaceItem>("/Player/View/Hand/Part")->DropItem(false);
  runFrames(1);
  EXPECT_FALSE(active("/Cars/Starter/Spot"));
  EXPECT_FALSE(active("/HUD/Drop"));
}

TEST_F(CarPartsTest, ASpotIgnoresAnotherPartAndOrdinaryItems) {
  startScene(0);
  use("/DoorPart");
  use("/Cars/Starter/Spot");
  EXPECT_EQ(gc().itemInHand.get(), find("/Player/View/Hand/DoorPart"));
  // The tag is unchanged, so a refused part leaves the spot ready for the right one.
  EXPECT_EQ(find("/Cars/Starter/Spot")->tag, "Usable");
  EXPECT_EQ(gc().carPartsAssembled, 0);
}

TEST_F(CarPartsTest, InstallingAPartLeavesTheSpotInertAndCountsAStep) {
  startScene(0);
  use("/Part");
  // Taken before the fit, which clears the hand; this Ref is then the only way left to see that
  // the part was destroyed.
  Ref<Object> part = gc().itemInHand.get();
  use("/Cars/Starter/Spot");
  Object* spot = find("/Cars/Starter/Spot");
  // Inert means no tag, no collider and no highlight, while the object stays active so that the
  // fitted part is seen.
  EXPECT_EQ(spot->tag, "Untagged");
  EXPECT_FALSE(spot->getComponent<Collider>()->enabled());
  EXPECT_FALSE(spot->getComponent<Highlight>()->isOn);
  EXPECT_TRUE(spot->activeInHierarchy());
  EXPECT_EQ(gc().carPartsAssembled, 1);
  EXPECT_EQ(gc().itemInHand.get(), nullptr);
  EXPECT_FALSE(part) << "the fitted part is destroyed";
}

TEST_F(CarPartsTest, AfterTheFirstRunAFittedPartCountsNothing) {
  startScene(1);
  use("/Part");
  use("/Cars/Starter/Spot");
  EXPECT_EQ(gc().carPartsAssembled, 0);
}

TEST_F(CarPartsTest, AFittedDoorPanelMakesItsDoorUsable) {
  startScene(0);
  use("/DoorPart");
  use("/Cars/Starter/Door/Spot");
  Object* door = find("/Cars/Starter/Door");
  EXPECT_EQ(door->tag, "Usable");
  EXPECT_TRUE(door->getComponent<Collider>()->enabled());
  EXPECT_TRUE(door->getComponent<CarDoors>()->enabled());
}

// The use action delivers the fit to the spot and then to its door: the door stays shut
// until the next use, and a door whose panel is missing does not swing at all.
TEST_F(CarPartsTest, AFittedDoorStaysShutUntilItIsUsedAgain) {
  startScene(0);
  Object* door = find("/Cars/Starter/Door");
  auto* carDoor = door->getComponent<CarDoors>();
  use("/DoorPart");
  door->sendMessage("PickUpItem");
  // The last use below opens the door within the same forty frames, so a shut door here has not
  // merely been slow.
  runFrames(40);
  EXPECT_FALSE(carDoor->isGateOpen);

  find("/Cars/Starter/Door/Spot")->sendMessageUpwards("PickUpItem");
  runFrames(40);
  EXPECT_EQ(gc().carPartsAssembled, 1);
  EXPECT_FALSE(carDoor->isGateOpen);

  door->sendMessage("PickUpItem");
  runFrames(40);
  EXPECT_TRUE(carDoor->isGateOpen);
}

}  // namespace dl::test
