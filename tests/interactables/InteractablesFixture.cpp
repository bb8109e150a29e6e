/*
 * Builds the world that the interactables tests share: a JSON scene held as a string, and the
 * steps that bring it up with a chosen run flag and amount of cash. startScene registers the
 * scene, starts the engine, writes the run flag, loads the scene and runs two frames, with the
 * cash written between them. The flag and the cash travel through the Keys store, which outlives a
 * scene reload and is where the tests read results. The order of these writes against the load and
 * the frames is therefore part of the fixture's contract.
 */
#include "interactables/InteractablesFixture.h"

#include "core/SavedKeys.h"

namespace dl::test {

namespace {

// Components refer to other objects by absolute path, so renaming or moving an object means
// changing the paths here and in the tests. Tests also lean on the numbers: the bow price of 180
// turns 1000 into 820, and five of item 2 at 8 each make a demand of 40. Panels, notices and
// tutorials start inactive so that a test can see them being shown. Each loose part shares its id
// with the spot its itemPlace names, 5 under Starter and 6 under Door. The ground box is one unit
// thick and centred at -0.5, which puts its top at height 0.
constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "components": [
    {"type": "GameController", "waterBottlePrice": 10, "knifePrice": 100, "bowPrice": 180, "shotgunPrice": 300},
    {"type": "References", "player": "/Player", "handPickUpItemsParent": "/Player/View/HandItems",
     "dropBtn": "/HUD/Drop", "noMoneyPanel": "/HUD/NoMoney", "telletTxt": "/HUD/Tellet",
     "helperTxt": "/HUD/Hint/Text", "totalCashText": "/HUD/TotalCash", "cashTxt": "/HUD/Cash",
     "itemNameObj": "/HUD/ItemName", "dummy_carStarterDoor": "/Cars/Starter/Door",
     "gasolineFillImg": "/HUD/Gasoline", "coolantFillImg": "/HUD/Coolant", "engineOilFillImg": "/HUD/Oil",
     "demandTeller": "/HUD/Teller", "demandTeller1": "/HUD/Teller1",
     "tutorials": ["/HUD/T0", "/HUD/T1", "/HUD/T2", "/HUD/T3", "/HUD/T4"],
     "waterBottle": "/WaterBottle", "wayBlocker": ["/Road/Block0", "/Road/Block1"]},
    {"type": "AudioSource", "playOnAwake": false}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Player", "tag": "Player", "position": [0, 1, 0], "children": [{"name": "View", "children": [
    {"name": "Hand", "components": [{"type": "Animator"}]},
    {"name": "HandItems", "children": [
      {"name": "Can", "active": false}, {"name": "Coolant", "active": false}, {"name": "Oil", "active": false},
      {"name": "Camp", "active": false}, {"name": "Bottle", "active": false}, {"name": "Part", "active": false},
      {"name": "Empty", "active": false}]}]}]},
  {"name": "Road", "children": [{"name": "Block0"}, {"name": "Block1"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "TotalCash", "components": [{"type": "Text"}]}, {"name": "Cash", "components": [{"type": "Text"}]},
    {"name": "Hint", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Gasoline", "components": [{"type": "Image"}]}, {"name": "Coolant", "components": [{"type": "Image"}]},
    {"name": "Oil", "components": [{"type": "Image"}]},
    {"name": "ItemName", "components": [{"type": "Text", "text": "old"}]},
    {"name": "Drop", "active": false}, {"name": "NoMoney", "active": false},
    {"name": "Tellet", "active": false, "components": [{"type": "Text"}, {"type": "Animator"}]},
    {"name": "Teller", "active": false, "components": [{"type": "Tween"}]},
    {"name": "Teller1", "active": false, "components": [{"type": "Tween"}]},
    {"name": "T0", "active": false}, {"name": "T1", "active": false}, {"name": "T2", "active": false},
    {"name": "T3", "active": false}, {"name": "T4", "active": false}]},
  {"name": "Inventory", "components": [
    {"type": "InventoryHandler",
     "noOfItems_invText": ["/Screen/C0", "/Screen/C1", "/Screen/C2", "/Screen/C3", "/Screen/C4"],
     "sellPanels": ["/Screen/P0", "/Screen/P1", "/Screen/P2", "/Screen/P3", "/Screen/P4"],
     "sellNumberText": ["/Screen/P0/N", "/Screen/P1/N", "/Screen/P2/N", "/Screen/P3/N", "/Screen/P4/N"],
     "priceText": ["/Screen/P0/Price", "/Screen/P1/Price", "/Screen/P2/Price", "/Screen/P3/Price", "/Screen/P4/Price"],
     "Item_price": [5, 6, 8, 30, 40], "closeBtn": "/Screen/Close", "greaTJobTxt": "/Screen/GreatJob",
     "notEnoughInventroryTxt": "/Screen/NotEnough", "coinsParent": "/Screen/Coins"},
    {"type": "AudioSource", "playOnAwake": false}]},
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "C0", "components": [{"type": "Text"}]}, {"name": "C1", "components": [{"type": "Text"}]},
    {"name": "C2", "components": [{"type": "Text"}]}, {"name": "C3", "components": [{"type": "Text"}]},
    {"name": "C4", "components": [{"type": "Text"}]},
    {"name": "P0", "active": false, "children": [{"name": "N", "components": [{"type": "Text"}]},
                                                  {"name": "Price", "components": [{"type": "Text"}]}]},
    {"name": "P1", "active": false, "children": [{"name": "N", "components": [{"type": "Text"}]},
                                                  {"name": "Price", "components": [{"type": "Text"}]}]},
    {"name": "P2", "active": false, "children": [{"name": "N", "components": [{"type": "Text"}]},
                                                  {"name": "Price", "components": [{"type": "Text"}]}]},
    {"name": "P3", "active": false, "children": [{"name": "N", "components": [{"type": "Text"}]},
                                                  {"name": "Price", "components": [{"type": "Text"}]}]},
    {"name": "P4", "active": false, "children": [{"name": "N", "components": [{"type": "Text"}]},
                                                  {"name": "Price", "components": [{"type": "Text"}]}]},
    {"name": "Close"}, {"name": "GreatJob", "active": false, "components": [{"type": "Tween"}]},
    {"name": "NotEnough", "active": false, "components": [{"type": "Tween"}]},
    {"name": "Coins", "active": false}]},
  {"name": "WaterBottle", "active": false, "position": [4, 0.3, 3],
   "components": [{"type": "PickAnyItem", "number": 4, "positionInHand": "/Player/View/Hand"}]},
  {"name": "Can", "tag": "Usable", "position": [2, 0.2, 2], "scale": [2, 2, 2],
   "components": [{"type": "PickAnyItem", "itemName": "Can", "number": 0, "positionInHand": "/Player/View/Hand"},
                  {"type": "BoxCollider", "size": [0.3, 0.4, 0.2]}],
   "children": [{"name": "Label"}]},
  {"name": "ShopCan", "tag": "Usable", "position": [3, 0.2, 2],
   "components": [{"type": "PickAnyItem", "itemName": "Shop can", "number": 1, "price": 40, "isInShop": true,
                   "positionInHand": "/Player/View/Hand"}, {"type": "BoxCollider", "size": [0.3, 0.4, 0.2]}]},
  {"name": "LooseBottle", "tag": "Usable", "position": [5, 0.2, 2],
   "components": [{"type": "PickAnyItem", "number": 4, "positionInHand": "/Player/View/Hand"},
                  {"type": "BoxCollider", "size": [0.2, 0.3, 0.2]}]},
  {"name": "Vending", "tag": "Usable", "position": [6, 1, 3],
   "components": [{"type": "PickAnyItem", "number": 100, "positionInHand": "/Player/View/Hand"}]},
  {"name": "Trunk", "tag": "trunck", "position": [-6, 0.5, 0],
   "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]},
  {"name": "Part", "tag": "Usable", "position": [5, 0.3, -3], "components": [
    {"type": "PlaceItem", "id": 5, "itemName": "Wheel", "isPickable": true, "itemPlace": "/Cars/Starter/Spot", "positionInHand": "/Player/View/Hand"},
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
  {"name": "DoorPart", "tag": "Usable", "position": [6, 0.3, -3], "components": [
    {"type": "PlaceItem", "id": 6, "isPickable": true, "itemPlace": "/Cars/Starter/Door/Spot", "positionInHand": "/Player/View/Hand"},
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
  {"name": "Cars", "children": [{"name": "Starter", "position": [40, 0.6, 8], "children": [
    {"name": "Spot", "tag": "Usable", "active": false, "components": [
      {"type": "PlaceItem", "id": 5}, {"type": "BoxCollider"}, {"type": "Highlight"}]},
    {"name": "Door", "position": [1, 0, 0], "components": [
      {"type": "CarDoors", "enabled": false}, {"type": "BoxCollider", "enabled": false},
      {"type": "Animator", "states": [{"name": "Closed"},
        {"name": "Opening", "length": 0.5, "when": {"open": true},
         "events": [{"time": 0.5, "operation": "AnimationCompleteEvent"}]},
        {"name": "Closing", "length": 0.5, "when": {"close": true},
         "events": [{"time": 0.5, "operation": "AnimationCompleteEvent"}]}]}],
     "children": [{"name": "Spot", "tag": "Usable", "active": false, "components": [
       {"type": "PlaceItem", "id": 6}, {"type": "BoxCollider"}, {"type": "Highlight"}]}]}]}]},
  {"name": "Flint", "position": [0, 0.3, 6], "components": [{"type": "TakeItems", "id": 2, "itemName": "Flint stone"}]},
  {"name": "Fiber", "position": [1, 0.3, 6], "components": [{"type": "TakeItems", "id": 1, "itemName": "Fiber plant"}]},
  {"name": "Well", "tag": "Usable", "position": [2, 0.3, 6], "components": [{"type": "TakeItems", "id": 0, "itemName": "Well"}]},
  {"name": "Note", "tag": "Usable", "position": [3, 0.1, 6], "components": [{"type": "CashPickup", "itemName": "Cash"}]},
  {"name": "Bag", "tag": "Usable", "position": [4, 0.1, 6], "components": [{"type": "BagPickup", "itemName": "Bag"}]},
  {"name": "Keeper", "tag": "Usable", "position": [5, 0.9, 6], "components": [
    {"type": "Shopkeeper", "txts": ["Nothing", "Knife", "Bow", "Shotgun"]}, {"type": "CapsuleCollider"}]},
  {"name": "Door", "tag": "Usable", "position": [0, 0, -6], "rotation": [0, 90, 0], "components": [{"type": "Doors"}]},
  {"name": "HouseDoor", "tag": "Usable", "position": [3, 0, -6], "rotation": [0, -90, 0],
   "components": [{"type": "Doors", "isHouseDoor": true}]},
  {"name": "Trunk2", "components": [{"type": "OpenCarDicky"}, {"type": "Animator"}]}]})";

}  // namespace

// The run flag is 0 for a first run and 1 for a returning one, and this choice changes behaviour
// later in a test: a returning run asks for a demand by itself after five seconds, while a first
// run does not. Tests that count demands or wait a long time should therefore pass the flag on
// purpose. On return the scene has already run two frames, so objects a test creates afterwards
// need a further frame of their own to start.
void InteractablesTest::startScene(int istTimeStart, int cash) {
  // The scene has to be known to the assets before it can be loaded. It is the one scene added
  // here, and the load below asks for it by index 0 and not by this name.
  assets.addScene("main.json", kScene);
  startEngine();
  // Written ahead of the load, so that whatever the components do while starting up already sees
  // the chosen run. Setting it after the first frame could leave a component on the wrong branch,
  // for example with the first demand timer running or missing.
  Keys::istTimeStart.set(istTimeStart);
  // The load is asked for directly instead of being left to a later frame, so the objects exist
  // before the frame below runs and paths can be looked up as soon as this method returns.
  engine().loadSceneNow(engine().sceneFile(0), 0);
  // Gives the loaded components their first frame before the cash is touched.
  runFrames(1);
  // The cash goes in after that first frame, so the amount the test asked for stands even if
  // start-up code has written to the store. Tests compare exact sums, such as 120 plus a note of
  // 50 giving 170, and need a known starting point.
  setCash(cash);
  // Without this second frame, a purchase or payout made straight after startScene could start
  // from the amount the controller held earlier, and the sums in the tests would be off.
  runFrames(1);  // the controller takes its copy of the cash from the store
}

// Reads the stored amount and not the controller's copy, so a check on it covers the write to the
// store as well.
int InteractablesTest::cash() { return Keys::cash.get(); }
// Changes the store alone. The controller picks the new amount up during a later frame, so run at
// least one before acting on it.
void InteractablesTest::setCash(int cash) { Keys::cash.set(cash); }

}  // namespace dl::test
