/*
 * Builds the world in which the gameplay tests run: a JSON scene held as text, a recording audio
 * backend and shortcuts to the saved cash and the gauges. SetUp prepares the assets and the audio
 * but loads nothing; a test calls startScene when it is ready, so it can choose the saved start
 * flag first. startScene then writes the scene, starts the engine, stores the flag, loads the
 * scene and runs one frame, in that order. After that gc() and refs() reach the controller and the
 * registry of the loaded scene.
 */
#include "core/CoreFixture.h"

#include "core/SavedKeys.h"
#include "platform/fps/FirstPersonHost.h"

namespace dl::test {

namespace {

// References values are object paths, so renaming or moving an object means changing them and the
// find() calls in the tests. Tests also rely on figures here: the bottle price of 10 and the timer
// text "02:00". Order matters under HandItems: GasolineCan has number 0 and WaterBottle number 4,
// the places of Can and Bottle counted from zero, and Part with id 5 likewise matches the sixth
// child. The ground is 1 high around -0.5, so its top is at 0, and the player, 2 high around 1.02,
// starts 0.02 above it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "components": [
    {"type": "GameController", "gasolinePrice": 50, "coolantPrice": 40, "engineOilPrice": 60,
     "waterBottlePrice": 10, "campPrice": 150, "knifePrice": 100, "hammerPrice": 120, "bowPrice": 180,
     "shotgunPrice": 300, "gameOverReasonTxt": "/HUD/GameOver/Reason"},
    {"type": "References",
     "player": "/Player", "fpsCamera": "/Player/View/FPSCamera", "weaponCamera": "/Player/View/WeaponCamera",
     "fpsPlayerControls": "/HUD/FootControls", "fpsWeapon": "/Player/View/Weapons",
     "handPickUpItemsParent": "/Player/View/HandItems",
     "playerCar": "/Cars/PlayerCar", "dummy_car": "/Cars/DummyCar", "dummy_carStarter": "/Cars/Starter",
     "dummy_carStarterDoor": "/Cars/Starter/Door", "carDoor": ["/Cars/PlayerCar/Door"],
     "carCamera": "/Cars/PlayerCar/Camera", "carControls": "/HUD/CarControls", "playerPosInCar": "/Cars/PlayerCar/Seat",
     "carHeadLights": "/Cars/PlayerCar/Lights", "carParts": ["/Part"],
     "gasolineFillImg": "/HUD/Gasoline", "coolantFillImg": "/HUD/Coolant", "engineOilFillImg": "/HUD/Oil",
     "fuelTxt": "/HUD/Fuel", "timmer": "/HUD/Timer", "timerTxt": "/HUD/Timer/Text",
     "totalCashText": "/HUD/TotalCash", "cashTxt": "/HUD/Cash", "helperTxt": "/HUD/Hint/Text",
     "notEnoughTxt": "/HUD/GoToStore/Reason", "crossHairSprite": "/HUD/CrossHair", "itemNameObj": "/HUD/ItemName",
     "instructionBg": "/HUD/Instruction", "InstructionText": "/HUD/Instruction/Text",
     "fireBtn": "/HUD/Fire", "dropBtn": "/HUD/Drop", "handPickupBtn": "/HUD/HandPickup", "inventoryBtn": "/HUD/Inventory",
     "map": "/HUD/Map", "mapTutorial": "/HUD/MapTutorial", "fadeImage": "/HUD/Fade", "GameOverPanel": "/HUD/GameOver",
     "selectWeaponPanel": "/HUD/Weapons",
     "waeaponselectBtns": ["/HUD/Weapons/Knife", "/HUD/Weapons/Bow", "/HUD/Weapons/Shotgun", "/HUD/Weapons/Hammer"],
     "storePanel": "/HUD/Store", "storePanel1": "/HUD/Store1", "oilsPanel": "/HUD/Store/Oils",
     "weaponPanel": "/HUD/Store/WeaponPage", "personalPanel": "/HUD/Store/Personal", "noMoneyPanel": "/HUD/NoMoney",
     "goToStorePanel": "/HUD/GoToStore", "demandTeller1": "/HUD/Teller", "tutorials": ["/HUD/Tutorial"],
     "gasolineCan": "/GasolineCan", "waterBottle": "/WaterBottle",
     "enviroments": ["/Road/Section0", "/Road/Section1"],
     "wayBlocker": ["/Road/Section0/Block", "/Road/Section1/Block"],
     "bgMusic": "/Game/Music", "bgMusics": ["Click", "Click", "Click"]},
    {"type": "AudioSource", "clip": "Click", "playOnAwake": false}],
   "children": [{"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Player", "tag": "Player", "position": [0, 1.02, 0], "components": [
    {"type": "CharacterMover", "radius": 0.4, "height": 2},
    {"type": "FirstPersonController", "viewCamera": "/Player/View"}],
   "children": [{"name": "View", "position": [0, 0.7, 0], "children": [
     {"name": "FPSCamera"}, {"name": "WeaponCamera"}, {"name": "Hand"},
     {"name": "Weapons", "components": [{"type": "WeaponManager", "putAwayTime": 0.1}], "children": [
       {"name": "Knife", "components": [{"type": "Weapon", "slot": 1}]},
       {"name": "Bow", "components": [{"type": "Weapon", "slot": 2}]}]},
     {"name": "HandItems", "children": [
       {"name": "Can", "active": false}, {"name": "Coolant", "active": false}, {"name": "Oil", "active": false},
       {"name": "Camp", "active": false}, {"name": "Bottle", "active": false}, {"name": "Part", "active": false},
       {"name": "Empty", "active": false}]}]}]},
  {"name": "Cars", "children": [
    {"name": "PlayerCar", "tag": "Car", "active": false, "position": [20, 0.6, 0], "components": [
      {"type": "Rigidbody", "mass": 1000}, {"type": "BoxCollider", "size": [1.8, 0.9, 4.2]},
      {"type": "VehicleController", "maxSpeed": 2}],
     "children": [
       {"name": "Seat", "position": [-0.4, 0.3, 0]}, {"name": "Camera", "active": false},
       {"name": "Lights", "active": false},
       {"name": "Door", "components": [{"type": "CarDoors"}, {"type": "Animator", "states": [{"name": "Closed"},
         {"name": "Opening", "length": 0.5, "when": {"open": true},
          "events": [{"time": 0.5, "operation": "AnimationCompleteEvent"}]},
         {"name": "Closing", "length": 0.5, "when": {"close": true},
          "events": [{"time": 0.5, "operation": "AnimationCompleteEvent"}]}]}]}]},
    {"name": "DummyCar", "tag": "Car", "active": false, "position": [30, 0.6, 5], "rotation": [0, 90, 0]},
    {"name": "Starter", "position": [40, 0.6, 8], "children": [{"name": "Door", "components": [{"type": "CarDoors"}]}]}]},
  {"name": "Road", "children": [
    {"name": "Section0", "position": [100, 0, 0], "children": [{"name": "Block"}]},
    {"name": "Section1", "position": [200, 5, 1000], "active": false, "children": [{"name": "Block"}]}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "TotalCash", "components": [{"type": "Text"}]}, {"name": "Cash", "components": [{"type": "Text"}]},
    {"name": "Hint", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Gasoline", "components": [{"type": "Image"}]}, {"name": "Coolant", "components": [{"type": "Image"}]},
    {"name": "Oil", "components": [{"type": "Image"}]}, {"name": "Fuel", "components": [{"type": "Text"}]},
    {"name": "Timer", "active": false, "components": [{"type": "Image"}],
     "children": [{"name": "Text", "components": [{"type": "Text", "text": "02:00"}]}]},
    {"name": "GoToStore", "active": false, "children": [{"name": "Reason", "components": [{"type": "Text"}]}]},
    {"name": "CrossHair", "active": false, "components": [{"type": "Image"}]}, {"name": "ItemName", "active": false},
    {"name": "Instruction", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Fire", "active": false}, {"name": "Drop", "active": false}, {"name": "HandPickup", "active": false},
    {"name": "Inventory", "active": false}, {"name": "MapTutorial", "active": false}, {"name": "Fade"},
    {"name": "Map", "active": false, "components": [{"type": "Minimap", "player": "/Player", "car": "/Cars/PlayerCar"}]},
    {"name": "GameOver", "active": false, "children": [{"name": "Reason", "components": [{"type": "Text"}]}]},
    {"name": "NoMoney", "active": false},
    {"name": "FootControls"}, {"name": "CarControls", "active": false}, {"name": "Tutorial", "active": false},
    {"name": "Teller", "active": false},
    {"name": "Weapons", "active": false, "children": [
      {"name": "Knife", "components": [{"type": "Button", "interactable": false}]},
      {"name": "Bow", "components": [{"type": "Button", "interactable": false}]},
      {"name": "Shotgun", "components": [{"type": "Button", "interactable": false}]},
      {"name": "Hammer", "components": [{"type": "Button", "interactable": false}]}]},
    {"name": "Store", "active": false, "children": [
      {"name": "Oils"}, {"name": "WeaponPage"}, {"name": "Personal"}]},
    {"name": "Store1", "active": false}]},
  {"name": "GasolineCan", "active": false, "position": [3, 0.3, 3],
   "components": [{"type": "PickAnyItem", "number": 0, "positionInHand": "/Player/View/Hand"}]},
  {"name": "WaterBottle", "active": false, "position": [4, 0.3, 3],
   "components": [{"type": "PickAnyItem", "number": 4, "positionInHand": "/Player/View/Hand"}]},
  {"name": "Vending", "position": [6, 1, 3],
   "components": [{"type": "PickAnyItem", "number": 100, "positionInHand": "/Player/View/Hand"}]},
  {"name": "Trunk", "tag": "trunck", "position": [8, 0.5, 3]},
  {"name": "Part", "active": false, "position": [5, 0.3, -3],
   "components": [{"type": "PlaceItem", "id": 5, "isPickable": true, "itemPlace": "/Spot",
                   "positionInHand": "/Player/View/Hand"}]},
  {"name": "Spot", "active": false, "position": [40, 1, 8], "components": [{"type": "PlaceItem", "id": 5}]},
  {"name": "HealthBar", "components": [{"type": "HealthBar"}],
   "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]})";

}  // namespace

// Leaves the scene unloaded on purpose: a test may need its own value for the start flag, and that
// has to be stored before loading.
void CoreTest::SetUp() {
  // The base class goes first because assets, used two lines down, belongs to it.
  EngineTest::SetUp();
  // The backend is shared by all audio sources and receives a pointer to a member of this fixture,
  // so it must be set for each test and taken back in TearDown. From here on, sounds are counted
  // by object path and nothing is played.
  AudioSource::setBackend(&audio);
  // The scene names its clips "Click", so a file of that name has to exist before the scene loads.
  // Its length matters more than its content, as the backend plays nothing.
  assets.write("resources/Click.wav", "not a wave file: it counts as one second");
}

// Undoes SetUp in reverse order: this class's audio first, then the base.
void CoreTest::TearDown() {
  // GoogleTest creates a new fixture object for each test, and audio dies with the old one.
  // Without this line the shared pointer would outlive its target, and the next sound would write
  // into freed memory.
  AudioSource::setBackend(nullptr);
  EngineTest::TearDown();
}

// The parameter stands for the saved flag: with 0 the countdown runs after GameStarted(), with 1,
// the default, its widget shows but stands still. Call it once per test, as it also starts the
// engine; to load the scene again, a test calls loadSceneNow itself.
void CoreTest::startScene(int istTimeStart) {
  // The scene is in place before the engine starts, so that sceneFile(0) below can name it.
  assets.addScene("main.json", kScene);
  startEngine();
  // Stored before the load, so that the scene's components find the flag from their first moment.
  // Set after the load, it could come too late for whatever reads it at start.
  Keys::istTimeStart.set(istTimeStart);
  engine().loadSceneNow(engine().sceneFile(0), 0);
  // One frame lets the components start and settle, so a test begins with a running scene and not
  // a freshly parsed one.
  runFrames(1);
}

// Reads the store and not the controller's playerTotalCash, so a test can compare the two and
// notice when they part.
int CoreTest::cash() { return Keys::cash.get(); }
// Changes the store alone. The controller's copy and the HUD texts still show the old amount until
// a frame has run, so run one before checking them.
void CoreTest::setCash(int cash) { Keys::cash.set(cash); }

// The level is a share of a full tank: 1 is full, 0.3 is 30 % and 0 is empty. It goes into the
// gauge images, where the tests read the levels back; the saved amounts are not touched. All three
// get the same value, so a test that needs one low tank sets that image itself.
void CoreTest::fillTanks(float level) {
  refs().gasolineFillImg->setFillAmount(level);
  refs().coolantFillImg->setFillAmount(level);
  refs().engineOilFillImg->setFillAmount(level);
}

}  // namespace dl::test
