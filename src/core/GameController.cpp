/*
 * Runs a play session: it sets the scene up from the saved keys, keeps cash and the three fluid
 * gauges, and handles the store, weapons, the hand slot and getting in and out of the car. Scene
 * objects are reached through the References registry, looked up again in each method and tested,
 * so a missing one skips its step. Each frame copies the stored cash to the screen, then starts or
 * stops the draining routines by the car's throttle, then runs the first run's countdown. Cash is
 * stored on every change, while gauge levels reach the store only through SaveData.
 */
#include "core/GameController.h"

#include <cmath>
#include <utility>

#include "core/CarExit.h"
#include "core/FloatText.h"
#include "core/FluidPace.h"
#include "core/GaugePercent.h"
#include "core/References.h"
#include "core/SavedKeys.h"
#include "guidance/CutScene_Handler.h"
#include "interactables/CarDoors.h"
#include "interactables/InventoryHandler.h"
#include "interactables/ObjectsHandler.h"
#include "interactables/PickAnyItem.h"
#include "interactables/PlaceItem.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registration.h"
#include "platform/WorldOrigin.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/FirstPersonHost.h"
#include "platform/fps/WeaponManager.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/Tween.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "services/AdsManager.h"
#include "services/AppReviewManager.h"
#include "wildlife/AnimalsHandler.h"
#include "wildlife/HealthBar.h"

namespace {

using dl::Object;
using ObjectRef = dl::Ref<dl::Object>;

// An unset reference is skipped, so the callers below can switch long lists of scene objects
// without testing each one.
void setActive(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}

void setActive(const std::vector<ObjectRef>& list, bool on) {
  for (const ObjectRef& o : list) setActive(o, on);
}

// Switches the whole object that carries the component, so its other components and its children
// go with it.
template <typename C>
void setActive(const dl::Ref<C>& c, bool on) {
  if (c) c->object().setActive(on);
}

void setText(const dl::Ref<dl::Text>& t, const std::string& text) {
  if (t) t->text = text;
}

// A missing gauge reads as 0. RefuseBoarding therefore takes it for an empty tank, and SaveData
// stores 0 for it.
float fill(const dl::Ref<dl::Image>& gauge) { return gauge ? gauge->fillAmount.value() : 0.0f; }

void setFill(const dl::Ref<dl::Image>& gauge, float amount) {
  if (gauge) gauge->setFillAmount(amount);
}

void tint(Object* o, dl::Color color) {
  if (auto* image = o ? o->getComponent<dl::Image>() : nullptr) image->color = color;
}

// Copies place and heading only; the parent and the scale stay as they are. The parked car and the
// drivable one hand their pose to each other this way.
void placeLike(Object& o, const Object& model) {
  o.setPosition(model.position());
  o.setEulerAngles(model.eulerAngles());
}

void showHealth(float hitPoints) {
  if (auto* bar = dl::Engine::current().findObjectOfType<HealthBar>(true)) bar->SetHealth(hitPoints);
}

template <typename C>
C* componentOf(const ObjectRef& o) {
  return o ? o->getComponent<C>() : nullptr;
}

// The walker is put down with no speed left over, so a fall does not go on elsewhere.
// The spot is in the world's own coordinates, wherever the world has been moved.
void placePlayer(References& r, dl::Vec3 spot) {
  const dl::Vec3 at = dl::WorldOrigin::fromWorld(spot);
  if (auto* walker = componentOf<dl::FirstPersonController>(r.player))
    walker->teleport(at);
  else if (r.player)
    r.player->setPosition(at);
}

// SetInstruction picks a line by its index and checks against a fixed 4, so a line added here
// needs that bound raised too.
const char* const kInstructions[] = {
    "Refill the gasoline tank before running out of it",
    "Hunt animals to satisfy your hunger",
    "Refill coolant to get rid of scale deposits",
    "Change engine oil, its got dirty",
};

// Numbers with at least two digits, the sign in front: 7 -> "07", -1 -> "-01".
std::string twoDigits(int n) {
  // Widening before the minus sign keeps the lowest int from overflowing wherever long is wider
  // than int.
  std::string digits = std::to_string(n < 0 ? -static_cast<long>(n) : n);
  if (digits.size() < 2) digits = "0" + digits;
  return (n < 0 ? "-" : "") + digits;
}

// The fixed spots of the map, in world coordinates.
constexpr dl::Vec3 kParkedCarSpot{1260, 209.95f, 371.4f};
constexpr dl::Vec3 kPlayerBesideParkedCar{1255.39f, 210.341f, 371.4f};
constexpr dl::Vec3 kBankTop{1149.03f, 221.7915f, -391.2607f};
constexpr dl::Color kRed{1, 0, 0, 1};
constexpr dl::Color kWhite{1, 1, 1, 1};
constexpr dl::Color kYellow{1, 0.92f, 0.016f, 1};

}  // namespace

// ---- The fluids' and weapons' tables ------------------------------------------

struct FluidRules {
  // One fluid's draining, as DecreaseLevel reads it. `firstWait` is the seconds before the first
  // step, and `step` is the share of the gauge each step takes. `stepWait` only spaces the passes
  // of the loop; the rate comes from FluidPace. `warning` is shown at or below `warnAt`, and
  // `reason` goes on the panel shown when the tank is empty. The last three are member pointers,
  // so one routine can serve all three fluids.
  float firstWait;
  float step;
  float stepWait;
  double warnAt;
  const char* warning;
  const char* reason;
  bool warnsOnFootWhenEmpty;
  bool GameController::*running;
  dl::RoutineHandle GameController::*routine;
  dl::Ref<dl::Image> References::*gauge;
};

// Ties a kit slot to its ownership key, its price field and its selected flag. The price is a
// member pointer, so a purchase reads the controller's current value and not a copy made here.
struct WeaponRules {
  const IntKey* owned;
  int GameController::*price;
  bool GameController::*selected;
};

namespace {

// At 60 steps a second this takes 0.0002 * 60 = 0.012 of the gauge each second, so a gauge at 1
// lasts about 83 seconds after the first wait.
const FluidRules kGasoline{.firstWait = 10,
                           .step = 0.0002f,
                           .stepWait = 0.001f,
                           .warnAt = 0.3,
                           .warning = "Fuel Running Out!",
                           .reason = "Not enough gasoline",
                           .warnsOnFootWhenEmpty = true,
                           .running = &GameController::isGasolineFillStart,
                           .routine = &GameController::gasolineRoutine,
                           .gauge = &References::gasolineFillImg};
// Drains as fast as gasoline, because the step is the same size; the longer `stepWait` changes how
// often the loop looks, not how much is taken.
const FluidRules kCoolant{.firstWait = 15,
                          .step = 0.0002f,
                          .stepWait = 0.005f,
                          .warnAt = 0.2,
                          .warning = "Coolant running out!",
                          .reason = "Not enough coolant",
                          .warnsOnFootWhenEmpty = false,
                          .running = &GameController::iscoolantFillStart,
                          .routine = &GameController::coolantRoutine,
                          .gauge = &References::coolantFillImg};
// Half the step of the other two: 0.0001 * 60 = 0.006 a second, about 167 seconds for a gauge at
// 1.
const FluidRules kEngineOil{.firstWait = 20,
                            .step = 0.0001f,
                            .stepWait = 0.01f,
                            .warnAt = 0.2,
                            .warning = "Change engine oil!",
                            .reason = "Not enough engine oil",
                            .warnsOnFootWhenEmpty = false,
                            .running = &GameController::isenginOilFillStart,
                            .routine = &GameController::enginOilRoutine,
                            .gauge = &References::engineOilFillImg};

// Kit slots 1 to 4; slot 0 is empty hands.
const WeaponRules kWeapons[] = {
    {&Keys::haveKnife, &GameController::knifePrice, &GameController::isPlayerSelectKnife},
    {&Keys::haveBow, &GameController::bowPrice, &GameController::isPlayerSelectBow},
    {&Keys::haveShotgun, &GameController::shotgunPrice, &GameController::isPlayerSelectGun},
    {&Keys::haveHammer, &GameController::hammerPrice, &GameController::isPlayerSelectHammer},
};
// Has to match the number of rows above, since the loops over the weapons use it as their bound.
// Slot n is row n - 1.
constexpr int kWeaponCount = 4;

// Looked up on every call rather than kept, because DecreaseLevel sleeps between calls and the
// registry or the gauge may be gone when it wakes.
dl::Image* gaugeOf(const FluidRules& fluid) {
  References* r = References::Instance();
  return r ? (r->*fluid.gauge).get() : nullptr;
}

}  // namespace

// The first-person kit asks its questions through this; the controller's own field
// answers whether the player is in the car.
class GameController::KitHost : public dl::FirstPersonHost {
 public:
  explicit KitHost(GameController& controller) : controller_(controller) {}
  bool isPlayerInCar() const override { return controller_.isPlayerInCar; }
  // The reason is written before GameOver shows the panel, so the panel does not come up with an
  // older text.
  void gameOver() override {
    controller_.ShowGameOverReason("You died!");
    controller_.GameOver();
  }
  void healthChanged(float hitPoints) override { showHealth(hitPoints); }

 private:
  GameController& controller_;
};

// ---- Lifecycle -------------------------------------------------------------

void GameController::awake() {
  // The controller owns the host, and the kit is handed a bare pointer to it. The host in turn
  // refers back to this controller, so it answers from live fields.
  kitHost_ = std::make_unique<KitHost>(*this);
  dl::FirstPersonHost::setHost(kitHost_.get());
}

void GameController::start() {
  PlayBackgroundMusic();
  References* r = References::Instance();
  if (!r) return;
  // The key stays 0 until the first boarding sets it to 1. From then on the parked car and the
  // player start at their fixed spots; before that, every start is a fresh first run with the
  // starter car.
  if (Keys::istTimeStart.get() != 0) {
    if (r->dummy_car) r->dummy_car->setPosition(kParkedCarSpot);
    placePlayer(*r, kPlayerBesideParkedCar);
    setActive(r->dummy_car, true);
    setActive(r->dummy_carStarter, false);
    setActive(r->map, true);
    setActive(r->inventoryBtn, true);
  } else {
    SetHelperText("Build your car");
    // The stored levels are cleared here because the gauges are filled from the store further
    // down; clearing them after that would leave the old levels on the screen.
    Keys::gasolineAmount.set(0);
    Keys::coolantAmount.set(0);
    Keys::engineOilAmount.set(0);
    setActive(r->dummy_car, false);
    setActive(r->dummy_carStarter, true);
    // Written on every start until the first boarding, so cash earned in a first run that was left
    // early does not carry over.
    Keys::cash.set(200);
    setActive(r->fuelTxt, false);
    setActive(r->map, false);
    setActive(r->carParts, true);
    setActive(r->tutorials, true);
  }
  // Both branches meet here, and the store now holds the right levels for either. The fuel text is
  // worked out from the gauge, so it has to follow.
  setFill(r->gasolineFillImg, Keys::gasolineAmount.get());
  setFill(r->coolantFillImg, Keys::coolantAmount.get());
  setFill(r->engineOilFillImg, Keys::engineOilAmount.get());
  WriteFuelText();
  isPlayerHaveWeapon = false;
  playerTotalCash = Keys::cash.get();
  setText(r->totalCashText, std::to_string(playerTotalCash));
  dl::Log::write("playerTotalCsh " + std::to_string(playerTotalCash));
  isPlayerInCar = false;
  isGameOver = false;
  ShowSelectWeaponPanel();
  // The first call comes after 120 seconds and then one every 120. The method is named by a
  // string, which the compiler does not check against the method.
  invokeRepeating("ShowADInGame", 120, 120);
}

void GameController::update() {
  // Reading the store each frame lets cash written elsewhere show up without anyone telling this
  // controller.
  playerTotalCash = Keys::cash.get();
  if (References* r = References::Instance()) {
    setText(r->totalCashText, std::to_string(playerTotalCash));
    setText(r->cashTxt, std::to_string(playerTotalCash));
  }
  ControlFluids();
  RunCountdown();
}

// Only the gauges need saving at this point, because AddCash has already stored every change of
// cash.
void GameController::onApplicationQuit() { SaveData(); }

// The first run's countdown. The test reads the time before this frame's step, so
// game over comes one frame after the countdown has passed zero.
void GameController::RunCountdown() {
  // The countdown belongs to the first run only: once the player has boarded the car, the key is 1
  // and the time stands still. It also waits for GameStarted, and stops after any game over.
  if (Keys::istTimeStart.get() != 0 || isGameOver || !isGameStarted || !timerIsRunning) return;
  References* r = References::Instance();
  if (timeRemaining > 0) {
    timeRemaining -= dl::Time::deltaTime();
    DisplayTime(timeRemaining);
    // The cast makes this true from 10 up to just under 11 seconds left. As TimeText adds one
    // second, the display reads 00:11 when the colour changes. Nothing in this method changes it
    // back.
    if (static_cast<int>(timeRemaining) == 10 && r && r->timmer) tint(r->timmer.get(), kRed);
    return;
  }
  dl::Log::write("Time has run out!");
  // Stopping the timer before GameOver makes this ending run once; the guard at the top turns away
  // the following frames.
  timeRemaining = 0;
  timerIsRunning = false;
  if (r) setActive(r->timmer, false);
  ShowGameOverReason("Time has run out!");
  GameOver();
}

// Holds the game behind the intro: the player is frozen, and both on-foot cameras and the controls
// are off. GameStarted gives these back and starts the clock.
void GameController::AtStartGame() {
  References* r = References::Instance();
  if (!r) return;
  setActive(r->startupScene, true);
  FreezePlayer(true);
  setActive(r->weaponCamera, false);
  setActive(r->fpsCamera, false);
  setActive(r->fpsPlayerControls, false);
}

void GameController::GameStarted() {
  References* r = References::Instance();
  if (!r) return;
  FreezePlayer(false);
  setActive(r->weaponCamera, true);
  setActive(r->fpsCamera, true);
  setActive(r->fpsPlayerControls, true);
  isGameStarted = true;
  // Set on every run, not only the first. On later runs RunCountdown still returns at once because
  // of the stored key.
  timerIsRunning = true;
  setActive(r->timmer, true);
  // Two seconds later DisableImg takes the fade image away and shows the first hint.
  invoke("DisableImg", 2);
  setActive(r->crossHairSprite, true);
  setActive(r->itemNameObj, true);
}

void GameController::DisableImg() {
  if (References* r = References::Instance()) setActive(r->fadeImage, false);
  SetHelperText("Pick up all things from your house.");
}

void GameController::ShowGameOverReason(const std::string& reason) {
  if (gameOverReasonTxt) gameOverReasonTxt->text = reason;
}

void GameController::GameOver() {
  // Set first, so that RunCountdown stays quiet while the panel is up. The review request and the
  // advert come after the panel is shown.
  isGameOver = true;
  if (References* r = References::Instance()) setActive(r->GameOverPanel, true);
  AppReviewManager::Request();
  ShowADInGame();
}

void GameController::NextLevelBtn() {
  PlayClickSound();
  dl::Log::write("level comeplet");
  // Tells scene 0, through the store, to show the level selection. It must be written before the
  // scene is left.
  Keys::showLevelSelection.set(1);
  LeaveLevel(0);
}

void GameController::Restart() {
  PlayClickSound();
  // Leaves without SaveData, so after the reload the gauges come from the levels last stored.
  // ReplayBtn stores the current ones first and goes on with those.
  LeaveLevel(-1);
}

void GameController::ReplayBtn() {
  PlayClickSound();
  SaveData();
  LeaveLevel(-1);
}

void GameController::HomeBtn() {
  PlayClickSound();
  SaveData();
  LeaveLevel(0);
}

// The pause's time scale would outlive the scene and start the next one dark and
// frozen, its waits a thousand times as long: every way out plays at normal time.
void GameController::LeaveLevel(int scene) {
  dl::Time::setTimeScale(1);
  // A negative number stands for the scene being played now, so the callers need not know its
  // index.
  if (scene < 0) dl::Engine::current().reloadScene();
  else dl::Engine::current().loadScene(scene);
}

// Paused game time still creeps on, a thousand times slower.
void GameController::OnPauseBtn() {
  PlayClickSound();
  dl::Time::setTimeScale(0.001f);
  ShowADInGame();
}

void GameController::OnResumeBtn() {
  PlayClickSound();
  dl::Time::setTimeScale(1);
}

void GameController::HelpBtnClick() {
  PlayClickSound();
  if (References* r = References::Instance()) setActive(r->instructionBg, true);
}

void GameController::ShowRateUsPanel() {
  if (References* r = References::Instance()) setActive(r->rateUsPanel, true);
}

void GameController::DisableTaskCompletePanel() {
  if (References* r = References::Instance()) setActive(r->taskCompletePanel, false);
}

void GameController::SaveData() {
  // Without the registry there are no gauges to read, and returning here leaves the stored levels
  // alone instead of writing zeros over them.
  References* r = References::Instance();
  if (!r) return;
  Keys::gasolineAmount.set(fill(r->gasolineFillImg));
  Keys::coolantAmount.set(fill(r->coolantFillImg));
  Keys::engineOilAmount.set(fill(r->engineOilFillImg));
}

std::string GameController::TimeText(float timeToDisplay) {
  // The added second makes the clock round up: 89.5 becomes 90.5 and shows 01:30. The display
  // reaches 00:00 only once the time has gone below zero, so exactly 0 still shows 00:01.
  float s = timeToDisplay + 1;
  int minutes = static_cast<int>(std::floor(s / 60));
  int seconds = static_cast<int>(std::floor(std::fmod(s, 60.0f)));
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void GameController::DisplayTime(float timeToDisplay) {
  if (References* r = References::Instance()) setText(r->timerTxt, TimeText(timeToDisplay));
}

void GameController::ShowADInGame() { AdsManager::SharedInstance()->ShowAd(); }

// ---- Hint line, instructions and sound ---------------------------------------

// A later hint does not cancel the hide of an earlier one, so it may show only briefly.
void GameController::SetHelperText(std::string txt) {
  // Shows a hint for three seconds by switching on the text and the panel that holds it. With no
  // text object in the registry the hint is dropped without a trace.
  References* r = References::Instance();
  if (!r || !r->helperTxt) return;
  r->helperTxt->text = txt;
  // The wrong-way check hides the text object itself; a new hint must not show an empty panel.
  r->helperTxt->object().setActive(true);
  if (Object* panel = r->helperTxt->object().parent()) {
    panel->setPosition({0, 1000, 0});
    panel->setActive(true);
  }
  invoke("DisableHelperTxt", 3);
}

void GameController::DisableHelperTxt() {
  References* r = References::Instance();
  if (!r || !r->helperTxt) return;
  // Hides the panel and not the text object, so the old wording stays in the text until the next
  // hint replaces it.
  if (Object* panel = r->helperTxt->object().parent()) panel->setActive(false);
}

void GameController::SetInstruction(int inst) {
  References* r = References::Instance();
  if (!r) return;
  setActive(r->instructionBg, true);
  // A number outside 0 to 3 still opens the panel, with whatever text it held before.
  if (inst >= 0 && inst < 4) setText(r->InstructionText, kInstructions[inst]);
}

void GameController::PlayClickSound() {
  if (auto* click = object().getComponent<dl::AudioSource>()) click->play();
}

void GameController::PlayBackgroundMusic() {
  References* r = References::Instance();
  if (!r || !r->bgMusic || r->bgMusics.empty()) return;
  // Track 0 is the one for walking; PlayCarSongs draws its tracks from 1 upward. Leaving the car
  // comes back here.
  r->bgMusic->clip = r->bgMusics[0];
  r->bgMusic->play();
}

// ---- Road sections and car assembly --------------------------------------------

void GameController::SetEnviroment(int id) {
  // Only 0 and 1 move a road section, while the animals and the objects are told every id. The
  // section is moved first, so both handlers find it already in its new place.
  if (id == 0 || id == 1) PlaceSectionAhead(id);
  if (AnimalsHandler::instance) AnimalsHandler::instance->SetAnimals(id);
  if (ObjectsHandler::instance) ObjectsHandler::instance->SetObjects(id);
}

// Trigger 0 puts section 1 ahead of section 0, trigger 1 section 0 ahead of section
// 1. The section passed stays where it is, and both stay shown.
void GameController::PlaceSectionAhead(int id) {
  References* r = References::Instance();
  // Both lists are indexed at 0 and 1 below, so fewer than two entries in either means nothing is
  // moved.
  if (!r || r->enviroments.size() < 2 || r->wayBlocker.size() < 2) return;
  Object* section0 = r->enviroments[0].get();
  Object* section1 = r->enviroments[1].get();
  if (!section0 || !section1) return;
  dl::Vec3 p0 = section0->position(), p1 = section1->position();
  if (id == 0) {
    dl::Log::write("in SetEnviroment id=0");
    envirmntNumber = 1;
    // With section 0 at x 0 and z 0, section 1 goes to x 76.233 and z 1266.2825 and keeps its own
    // height. Trigger 1 then puts section 0 at x 76.233 - 42.574 = 33.659 and z 1266.2825 + 718.4
    // = 1984.6825, so each full round carries the road that far on.
    float z = p0.z + 1266.2825f;
    // The line names the place in the world's own coordinates, reckoned in single
    // precision from section 0's, however far the world has been moved back.
    const float worldZ = static_cast<float>(dl::WorldOrigin::toWorld(p0).z) + 1266.2825f;
    dl::Log::write("zpos: " + FloatText(worldZ));
    section1->setPosition({p0.x + 76.233f, p1.y, z});
    section1->setActive(true);
  } else {
    envirmntNumber = 0;
    // The offsets differ from those of trigger 0, so the two branches cannot share one distance.
    // The height is again the moved section's own.
    section0->setPosition({p0.x - 42.574f, p0.y, p1.z + 718.4f});
    section0->setActive(true);
  }
  // Exactly one of the two blockers is on after a trigger, the one with the trigger's own number.
  setActive(r->wayBlocker[0], id == 0);
  setActive(r->wayBlocker[1], id == 1);
}

void GameController::CheckForCarAssemble() {
  // Only the sixteenth call gets past this line; later ones count on beyond 16 and change nothing.
  // Calls are counted, not parts, so each part must report once.
  if (++carPartsAssembled != 16) return;
  References* r = References::Instance();
  if (!r) return;
  if (auto* door = componentOf<CarDoors>(r->dummy_carStarterDoor)) door->isDrivingSeatDoor = true;
  setActive(r->inventoryBtn, true);
  SetHelperText("Car ready to drive");
}

void GameController::SetPlayerPositionOnBankTop() {
  if (References* r = References::Instance()) placePlayer(*r, kBankTop);
}

// ---- Fluids ------------------------------------------------------------------

dl::Routine GameController::DecreaseGasolineLevel() { return DecreaseLevel(kGasoline); }
dl::Routine GameController::DecreaseCoolantLevel() { return DecreaseLevel(kCoolant); }
dl::Routine GameController::DecreaseEngineOilLevel() { return DecreaseLevel(kEngineOil); }

void GameController::WriteFuelText() {
  if (References* r = References::Instance())
    setText(r->fuelTxt, "Fuel: " + std::to_string(GaugePercent(fill(r->gasolineFillImg))) + "%");
}

// After the first wait a step falls due every 1/60 s of game time: a frame longer
// than that takes every step it spans and a shorter one may take none, so a tank
// lasts as long at any frame rate.
dl::Routine GameController::DecreaseLevel(const FluidRules& fluid) {
  // The flag goes up before the first wait because ControlFluids starts another routine on any
  // frame with throttle that finds it down.
  this->*fluid.running = true;
  co_await dl::WaitSeconds{fluid.firstWait};
  // Made after the first wait, so the seconds spent waiting do not count as steps owed. The first
  // step falls due at once.
  FluidPace pace(dl::Time::time());
  for (;;) {
    dl::Image* gauge = gaugeOf(fluid);
    // A gauge that has gone ends the routine quietly, without the warning and the exit from the
    // car that an empty tank brings.
    if (!gauge) co_return;
    if (gauge->fillAmount == 0) break;
    // At 30 frames a second each pass spans two steps and takes 0.0004 of the gasoline; at 144
    // many passes take none.
    StepLevel(*gauge, fluid, pace.take(dl::Time::time()));
    co_await dl::WaitSeconds{fluid.stepWait};
    gauge = gaugeOf(fluid);
    // The gauge is compared as a double, and 0.2 held as a float is slightly more than 0.2, so a
    // gauge at just that value does not warn yet. Below it every pass writes the warning again, so
    // it replaces any other hint while the throttle is held.
    if (gauge && static_cast<double>(gauge->fillAmount.value()) <= fluid.warnAt && isPlayerInCar)
      SetHelperText(fluid.warning);
  }
  // Reached only when the tank is empty. Gasoline is reported even to a player on foot, the other
  // two only in the car.
  if (fluid.warnsOnFootWhenEmpty || isPlayerInCar) SetHelperText(fluid.warning);
  if (!(this->*fluid.routine)) co_return;
  // PlayerGetOutFromCar stops the car too, but returns early when nobody is in it. With the
  // throttle at 0 here, the next ControlFluids stops the routines and clears their flags in either
  // case.
  StopCar();
  PlayerGetOutFromCar();
  if (References* r = References::Instance()) {
    setText(r->notEnoughTxt, fluid.reason);
    setActive(r->goToStorePanel, true);
  }
}

// Any frame without throttle stops the routines, so a tank drains only while the
// throttle is held without a break for the whole first wait.
void GameController::ControlFluids() {
  // Any value other than 0 counts as throttle, so a negative one drains the tanks as well.
  if (CarThrottle() == 0) {
    if (isGasolineFillStart) {
      dl::Log::write("stopDecreaseGasolineLevel");
      if (gasolineRoutine) StopFluid(kGasoline);
    }
    if (iscoolantFillStart) StopFluid(kCoolant);
    if (isenginOilFillStart) StopFluid(kEngineOil);
    return;
  }
  // All three start on the same frame and differ in their first waits of 10, 15 and 20 seconds.
  // Twelve seconds of throttle therefore cost about 2 * 60 * 0.0002 = 0.024 of the gasoline and
  // nothing of the others.
  if (!isGasolineFillStart) gasolineRoutine = startRoutine(DecreaseGasolineLevel());
  if (!iscoolantFillStart) coolantRoutine = startRoutine(DecreaseCoolantLevel());
  if (!isenginOilFillStart) enginOilRoutine = startRoutine(DecreaseEngineOilLevel());
}

// A level that reaches 0 takes no further step: the next pass finds the tank empty.
void GameController::StepLevel(dl::Image& gauge, const FluidRules& fluid, int steps) {
  // The level is tested before each step, so a long frame that spans many steps stops taking once
  // the tank is empty.
  for (int i = 0; i < steps && gauge.fillAmount > 0; ++i) gauge.setFillAmount(gauge.fillAmount - fluid.step);
  // The fluid is recognised by its address, so callers must pass the table entry itself and not a
  // copy. Only gasoline has its level written out as text.
  if (steps > 0 && &fluid == &kGasoline) WriteFuelText();
}

void GameController::StopFluid(const FluidRules& fluid) {
  // What has been drained stays drained, but the next press of the throttle begins again with the
  // full first wait.
  stopRoutine(this->*fluid.routine);
  this->*fluid.running = false;
}

// ---- Cash and purchases --------------------------------------------------------

// The store is the authority: every change starts from the stored cash, so a
// reward written there earlier in the same frame (a finished task) is kept.
void GameController::AddCash(int amount) {
  // There is no lower limit here, and the result goes straight to the store, so it outlives the
  // scene without SaveData.
  playerTotalCash = Keys::cash.get() + amount;
  Keys::cash.set(playerTotalCash);
}

void GameController::UpdateCash(int cash) {
  AddCash(cash);
  // Shows the new sum at once; `cashTxt` follows with the next update.
  if (References* r = References::Instance()) setText(r->totalCashText, std::to_string(playerTotalCash));
}

void GameController::DeductMoney(int price) {
  // Does not ask whether the cash is enough: 200 less a price of 250 would store -50. Callers
  // check first, through CanAfford or a test of their own.
  AddCash(-price);
  if (References* r = References::Instance()) {
    setText(r->totalCashText, std::to_string(playerTotalCash));
    setText(r->cashTxt, std::to_string(playerTotalCash));
  }
}

void GameController::GetCashOnTap() { AddCash(1); }

void GameController::GetHundredCash() {
  PlayClickSound();
  // Marks that the player is waiting, so that GiveCash can tell the answer to this press from a
  // later one.
  adAnswerAwaited_ = true;
  dl::Ref<GameController> self(this);
  AdsManager::SharedInstance()->ShowRewardedVideo([self](bool isReward) {
    // The answer may come after the scene has been left, so the callback holds a reference it can
    // test instead of a bare `this`.
    if (self) self->GiveCash(isReward);
  });
}

void GameController::GiveCash(bool isRewarded) {
  // Reads the mark and clears it in one step. After one press, a first refusal shows the hint and
  // a second one only reaches the log.
  bool answersPress = std::exchange(adAnswerAwaited_, false);
  if (!isRewarded) {
    dl::Log::write("Not Rewarded");
    // The ad service answers again on each of its reloads: the player hears once per press.
    if (answersPress) SetHelperText("No ad to watch right now, so no free cash");
    return;
  }
  dl::Log::write("User Rewarded");
  AddCash(100);
}

// More than a question: it plays the click and, on a refusal, opens the no-money panel, so a
// purchase should ask once. Cash equal to the price is enough.
bool GameController::CanAfford(int price) {
  PlayClickSound();
  if (Keys::cash.get() >= price) return true;
  if (References* r = References::Instance()) setActive(r->noMoneyPanel, true);
  return false;
}

// Nothing is bought while a pour or a fill-up runs: the pump charges at its end
// and must find the cash it was started with.
void GameController::ShowStorePanel() {
  PlayClickSound();
  References* r = References::Instance();
  if (!r) return;
  if (CutScene_Handler::AnyRunning()) {
    SetHelperText("Wait until the filling is done");
    return;
  }
  // The store opens on its oils page whichever page was showing when it was last closed.
  setActive(r->storePanel, true);
  setActive(r->oilsPanel, true);
  setActive(r->weaponPanel, false);
  setActive(r->personalPanel, false);
}

void GameController::BuyGasoline() {
  if (References* r = References::Instance()) BuyFluidCan(gasolinePrice, r->gasolineCan.get());
}

void GameController::BuyCoolant() {
  if (References* r = References::Instance()) BuyFluidCan(coolantPrice, r->coolantCan.get());
}

void GameController::BuyEngineOil() {
  if (References* r = References::Instance()) BuyFluidCan(engineOilPrice, r->enginOilCan.get());
}

// There is one can of each fluid. A can riding in the trunk leaves a copy there; a
// loose can still in the world is fetched for free; a used-up one is bought back.
void GameController::BuyFluidCan(int price, Object* can) {
  References* r = References::Instance();
  if (!r || !can || !CanAfford(price)) return;
  // The hand is emptied before the can's parent is read below. A can that was itself in the hand
  // is therefore judged by where the drop left it.
  if (itemInHand) DropObjectFromHand();
  if (Object* holder = can->parent()) {
    // Any parent means the can is charged for, but only a holder with this tag gets a copy to
    // keep. The spelling has to match the tag on the object.
    if (holder->tag == "trunck") dl::Engine::current().instantiate(*can, holder);
    DeductMoney(price);
  } else if (!can->activeSelf()) {
    // No parent and switched off means used up, so it is paid for. A can with no parent that is
    // still switched on falls through both branches and costs nothing.
    DeductMoney(price);
  }
  can->setActive(true);
  setActive(r->storePanel, false);
  setActive(r->storePanel1, false);
  // The can puts itself in the hand through its own PickUpItem, which is why the hand had to be
  // free by now.
  can->sendMessage("PickUpItem");
}

// A full hand cannot take the bottle, so nothing is charged and no copy is made.
void GameController::BuyWaterBottle() {
  PlayClickSound();
  References* r = References::Instance();
  if (!r) return;
  // Tests the cash directly because the click has already been played; CanAfford would play it a
  // second time.
  if (Keys::cash.get() < waterBottlePrice) {
    dl::Log::write("noMoneyPanel");
    setActive(r->noMoneyPanel, true);
    return;
  }
  if (itemInHand || !r->waterBottle) return;
  dl::Log::write("buy");
  DeductMoney(waterBottlePrice);
  // Each purchase makes a new bottle from the registry's one, which stays as the pattern for the
  // next.
  Object* bottle = dl::Engine::current().instantiate(*r->waterBottle);
  bottle->setActive(true);
  bottle->setActive(false);
  bottle->sendMessage("PickUpItem");
}

// With an item already in the hand the camp stays in the world, to be picked up later.
void GameController::BuyCamp() {
  References* r = References::Instance();
  if (!r || !CanAfford(campPrice)) return;
  // There is a single camp object: buying switches it on and does not make a copy.
  DeductMoney(campPrice);
  setActive(r->camp, true);
  setActive(r->storePanel, false);
  if (r->camp) r->camp->sendMessage("PickUpItem");
}

void GameController::BuyToolFromPawnShop(int) {}

// ---- Weapons -------------------------------------------------------------------

void GameController::ShowSelectWeaponPanel() {
  PlayClickSound();
  References* r = References::Instance();
  if (!r) return;
  setActive(r->selectWeaponPanel, true);
  // Button i belongs to slot i + 1. Buttons are only ever enabled here, never disabled, and the
  // loop stops at the shorter of the two lists.
  for (int i = 0; i < kWeaponCount && i < static_cast<int>(r->waeaponselectBtns.size()); ++i)
    if (kWeapons[i].owned->get() == 1 && r->waeaponselectBtns[i]) r->waeaponselectBtns[i]->interactable = true;
}

void GameController::SelectWeapon(int a) {
  dl::Log::write("SelectWeapon");
  ShowAllHandModels(false);
  SwitchWeaponSlot(a);
  References* r = References::Instance();
  if (a == 0) {
    // Empty hands bring back the last child under the hand, if there is one, after the call above
    // has hidden them all.
    if (r && r->handPickUpItemsParent && r->handPickUpItemsParent->childCount() > 0)
      r->handPickUpItemsParent->child(r->handPickUpItemsParent->childCount() - 1)->setActive(true);
    if (r) setActive(r->fireBtn, false);
    // The four selected flags keep naming the last weapon; this field is what says that none is
    // drawn.
    isPlayerHaveWeapon = false;
    return;
  }
  if (r) setActive(r->fireBtn, true);
  isPlayerHaveWeapon = true;
  // Guards the table: a slot outside 1 to 4 leaves the selected flags as they were.
  if (a < 1 || a > kWeaponCount) return;
  // Leaves exactly one flag set: slot 3 matches at i = 2 and sets `isPlayerSelectGun`.
  for (int i = 0; i < kWeaponCount; ++i) this->*kWeapons[i].selected = i == a - 1;
}

void GameController::SelectKnife() { SelectOwnedWeapon(1); }
void GameController::SelectBow() { SelectOwnedWeapon(2); }
void GameController::SelectShotgun() { SelectOwnedWeapon(3); }
void GameController::SelectHammer() { SelectOwnedWeapon(4); }

void GameController::SelectOwnedWeapon(int slot) {
  PlayClickSound();
  // A weapon that is not owned gives only the click. The slot is not checked, so callers must pass
  // 1 to 4.
  if (kWeapons[slot - 1].owned->get() != 1) return;
  // The drop has to come before the selection, because it switches the kit to slot 0 and would put
  // the new weapon away again.
  if (itemInHand) DropObjectFromHand();
  SelectWeapon(slot);
  if (References* r = References::Instance()) setActive(r->storePanel, false);
}

void GameController::BuyKnife() { BuyWeapon(1); }
void GameController::BuyBow() { BuyWeapon(2); }
void GameController::BuyShotgun() { BuyWeapon(3); }
void GameController::BuyHammer() { BuyWeapon(4); }

// Buying does not ask about ownership: an owned weapon is charged again.
void GameController::BuyWeapon(int slot) {
  const WeaponRules& weapon = kWeapons[slot - 1];
  if (!CanAfford(this->*weapon.price)) return;
  // Paid before anything changes hands; a refusal above leaves the held item and the selected
  // weapon alone.
  DeductMoney(this->*weapon.price);
  if (itemInHand) DropObjectFromHand();
  SelectWeapon(slot);
  if (References* r = References::Instance()) {
    setActive(r->storePanel, false);
    setActive(r->storePanel1, false);
  }
  if (weapon.owned->get() == 0) weapon.owned->set(1);
  // Called after the ownership is stored, so the new weapon's button is enabled straight away.
  ShowSelectWeaponPanel();
}

// ---- Boarding the car ------------------------------------------------------------

void GameController::PlayerGetInTheCar() {
  References* r = References::Instance();
  // RefuseBoarding stands last because it opens a panel when it refuses. A player already seated,
  // or a scene without a car, returns before it is asked.
  if (isPlayerInCar || !r || !r->playerCar || RefuseBoarding(*r)) return;
  HaltPlayer();
  // The car is put in place and switched on before the player is attached to the seat.
  BringOutPlayerCar(*r);
  setActive(r->crossHairSprite, false);
  setActive(r->itemNameObj, false);
  PlayCarSongs();
  if (r->player && r->playerPosInCar) {
    r->player->setParent(r->playerPosInCar.get());
    // Zero is measured from the seat, so the parent has to be set first; the other way round it
    // would refer to the old parent.
    r->player->setLocalPosition({});
  }
  FreezePlayer(true);
  ShowOnFootView(*r, false);
  // The doors are swung while `isPlayerInCar` is still false, and the way out does the same, so a
  // door that asks gets the same answer both times.
  CloseOpenCarDoors(*r);
  isPlayerInCar = true;
  TellKitsPlayerInCar(true);
  setActive(r->selectWeaponPanel, false);
  if (r->demandTeller1 && r->demandTeller1->activeInHierarchy()) ReplayTween(*r->demandTeller1);
}

// The drivable car takes the parked one's place. The first boarding replaces the
// starter car and ends the first run for good.
void GameController::BringOutPlayerCar(References& r) {
  // Read once at the top, because the last line of this method changes the key.
  bool firstBoarding = Keys::istTimeStart.get() == 0;
  const ObjectRef& parked = firstBoarding ? r.dummy_carStarter : r.dummy_car;
  if (firstBoarding) setActive(r.fuelTxt, true);
  setActive(parked, false);
  // The parked car is already switched off here, but it keeps its pose, and the drivable one takes
  // that before it is switched on.
  if (parked) placeLike(*r.playerCar, *parked);
  r.playerCar->setActive(true);
  if (!firstBoarding) return;
  if (InventoryHandler::instance) InventoryHandler::instance->SetNextDemand();
  setActive(r.map, true);
  setActive(r.mapTutorial, true);
  // From here on RunCountdown returns at once, and the next start() uses the parked car in place
  // of the starter.
  Keys::istTimeStart.set(1);
}

// Boarding waits until no tank is empty; the first empty one is named.
bool GameController::RefuseBoarding(References& r) {
  // The order decides which tank is named: with coolant and oil both empty, the player hears about
  // the coolant. The next refusal names the oil once the coolant is filled.
  const char* reason = fill(r.gasolineFillImg) == 0    ? "Not enough gasoline"
                       : fill(r.coolantFillImg) == 0   ? "Not enough coolant"
                       : fill(r.engineOilFillImg) == 0 ? "Need to change engine oil"
                                                       : nullptr;
  if (!reason) return false;
  setText(r.notEnoughTxt, reason);
  setActive(r.goToStorePanel, true);
  return true;
}

// The player is set down before the car is switched off, so the player's own
// components never see the car's deactivation.
void GameController::PlayerGetOutFromCar() {
  References* r = References::Instance();
  if (!isPlayerInCar || !r) return;
  setActive(r->crossHairSprite, true);
  setActive(r->itemNameObj, true);
  PlayBackgroundMusic();
  StopCar();
  // Searched while the car is still in place and the player's collider still off, so the player's
  // own body is not in the way of the rays.
  std::optional<dl::Vec3> wayOut = WayOutOfCar(*r);
  if (r->player) r->player->setParent(nullptr);
  // The spot comes from the car's own transform and is already in the moved world's coordinates,
  // so it does not go through WorldOrigin as the fixed spots do. When no spot is free, no position
  // is set and the player gets out all the same.
  if (r->player && wayOut) r->player->setPosition(*wayOut);
  // The parked car takes over the drivable one's pose before they are swapped, so the car seems to
  // stay where it was left.
  if (r->dummy_car && r->playerCar) placeLike(*r->dummy_car, *r->playerCar);
  setActive(r->dummy_car, true);
  setActive(r->playerCar, false);
  // The collider comes back only after the drivable car has been switched off.
  FreezePlayer(false);
  ShowOnFootView(*r, true);
  isPlayerInCar = false;
  CloseOpenCarDoors(*r);
  TellKitsPlayerInCar(false);
  setActive(r->selectWeaponPanel, true);
}

// The seat is inside the car's body, so a player left there would stand in it.
std::optional<dl::Vec3> GameController::WayOutOfCar(References& r) const {
  if (!r.player || !r.playerCar) return std::nullopt;
  auto* mover = r.player->getComponent<dl::CharacterMover>();
  CarExit::Walker walker;
  // The last value is how far the object's origin stands above the ground. A height of 2 with its
  // centre at 0 gives 1 - 0 + 0.05 = 1.05, where the 0.05 keeps the capsule just clear of the
  // ground. Without a mover, Walker's defaults are used.
  if (mover) walker = {mover->radius, mover->height, mover->height / 2 - mover->center.y + 0.05f};
  return CarExit::SpotBeside(*r.playerCar, walker);
}

// The on-foot set and the car set are exact opposites, so one flag keeps them from both being on.
void GameController::ShowOnFootView(References& r, bool onFoot) {
  setActive(r.weaponCamera, onFoot);
  setActive(r.fpsCamera, onFoot);
  setActive(r.carCamera, !onFoot);
  setActive(r.fpsPlayerControls, onFoot);
  setActive(r.carControls, !onFoot);
}

// A car door's use operation swings it the other way, so only open doors get it.
void GameController::CloseOpenCarDoors(References& r) {
  for (const ObjectRef& door : r.carDoor)
    if (auto* c = componentOf<CarDoors>(door); c && c->isGateOpen) c->PickUpItem();
}

void GameController::OnHeadLight(dl::Object* img) {
  References* r = References::Instance();
  if (!r) return;
  isHeadLightOn = !isHeadLightOn;
  setActive(r->carHeadLights, isHeadLightOn);
  // The button's image may be missing; the lights switch all the same, as tint skips a null
  // object.
  tint(img, isHeadLightOn ? kYellow : kWhite);
}

void GameController::PlayCarSongs() {
  References* r = References::Instance();
  // Drawn before the checks, so the seeded random sequence moves on in the same way whether or not
  // there is music to play.
  int song = dl::Random::range(1, 3);
  if (!r || !r->bgMusic || static_cast<int>(r->bgMusics.size()) <= song) return;
  r->bgMusic->clip = r->bgMusics[song];
  r->bgMusic->play();
}

// ---- Hand slot -------------------------------------------------------------------

void GameController::ShowAllHandModels(bool on) {
  References* r = References::Instance();
  if (!r || !r->handPickUpItemsParent) return;
  for (size_t i = 0; i < r->handPickUpItemsParent->childCount(); ++i) r->handPickUpItemsParent->child(i)->setActive(on);
}

void GameController::SelectDevices(int a) {
  ShowAllHandModels(false);
  SwitchWeaponSlot(0);
  References* r = References::Instance();
  if (!r) return;
  // `a` is a child's place under the hand. A negative one shows no model, and the kit is still
  // switched to empty hands.
  if (r->handPickUpItemsParent && a >= 0)
    if (Object* model = r->handPickUpItemsParent->child(static_cast<size_t>(a))) model->setActive(true);
  setActive(r->fireBtn, false);
}

void GameController::DropObjectFromHand() {
  PlayClickSound();
  // Done even when nothing is held, so calling this always puts a drawn weapon away.
  SwitchWeaponSlot(0);
  if (!itemInHand) return;
  // A held object may be a loose item or a car part, so both components are looked for, and the
  // one found does its own dropping.
  if (auto* item = componentOf<PickAnyItem>(itemInHand)) item->DropItem();
  if (auto* part = componentOf<PlaceItem>(itemInHand)) part->DropItem(false);
  itemInHand = nullptr;
}

void GameController::DropDisableObjectFromHand() {
  // The pointer is kept apart from `itemInHand`, so the steps below still have the item should a
  // drop clear that field.
  Object* item = itemInHand.get();
  if (!item) return;
  dl::Log::write("Drop: " + item->name);
  SwitchWeaponSlot(0);
  if (auto* carried = item->getComponent<PickAnyItem>()) carried->DropItem();
  if (auto* part = item->getComponent<PlaceItem>()) {
    part->DropItem(true);
    dl::Engine::current().destroy(item);
  }
  item->setActive(false);
  itemInHand = nullptr;
}

void GameController::EmptyHand() {
  PlayClickSound();
  References* r = References::Instance();
  if (r) setActive(r->dropBtn, false);
  SelectWeapon(0);
  if (r) setActive(r->handPickupBtn, true);
  SwitchWeaponSlot(0);
  // The hand is emptied even without the registry; only the buttons depend on it.
  if (itemInHand) DropObjectFromHand();
}

// ---- The kits --------------------------------------------------------------------

GameController::GameController() = default;
// Defaulted here and not in the class, because destroying the owned KitHost needs its full
// definition, which only this file has.
GameController::~GameController() = default;

void GameController::SwitchWeaponSlot(int slot) {
  References* r = References::Instance();
  if (auto* hands = r ? componentOf<dl::WeaponManager>(r->fpsWeapon) : nullptr) hands->switchToSlot(slot);
}

void GameController::HaltPlayer() {
  References* r = References::Instance();
  // Clears the walking input, so a direction still held on boarding does not carry on.
  if (auto* walker = r ? componentOf<dl::FirstPersonController>(r->player) : nullptr) walker->zeroMovementInput();
}

// A frozen player neither falls nor collides: the intro and the drive hold it in place.
void GameController::FreezePlayer(bool frozen) {
  References* r = References::Instance();
  if (!r || !r->player) return;
  // The body and the collider are each optional; a player with only one of them is frozen as far
  // as that one goes.
  if (auto* body = r->player->getComponent<dl::Rigidbody>()) body->isKinematic = frozen;
  if (auto* collider = r->player->getComponent<dl::Collider>()) collider->setEnabled(!frozen);
}

float GameController::CarThrottle() const {
  References* r = References::Instance();
  auto* car = r ? componentOf<dl::VehicleController>(r->playerCar) : nullptr;
  // No car counts as no throttle, so ControlFluids stops any draining instead of carrying on.
  return car ? car->throttle : 0;
}

// A car left behind holds no pedal: nothing drains while the player walks.
void GameController::StopCar() {
  References* r = References::Instance();
  auto* car = r ? componentOf<dl::VehicleController>(r->playerCar) : nullptr;
  if (!car) return;
  car->throttle = 0;
  car->steer = 0;
}

void GameController::TellKitsPlayerInCar(bool inCar) {
  References* r = References::Instance();
  if (!r) return;
  // The map and the walker hold their own copy of this state, so both must be told each time
  // `isPlayerInCar` changes.
  if (auto* map = componentOf<dl::Minimap>(r->map)) map->SetFollowCar(inCar);
  if (auto* walker = componentOf<dl::FirstPersonController>(r->player)) walker->setInCar(inCar);
}

void GameController::ReplayTween(dl::Object& object) {
  if (auto* tween = object.getComponent<dl::Tween>()) tween->Restart();
}

// The names passed to invoke and invokeRepeating above (DisableImg, DisableHelperTxt and
// ShowADInGame) are among the operations listed here, so renaming one means changing the strings
// in both places.
DL_COMPONENT(GameController) {
  cls.field("playerTotalCash", &GameController::playerTotalCash)
      .field("timerIsRunning", &GameController::timerIsRunning)
      .field("timeRemaining", &GameController::timeRemaining)
      .field("isGameOver", &GameController::isGameOver)
      .field("isPlayerInCar", &GameController::isPlayerInCar)
      .field("isPlayerHaveWeapon", &GameController::isPlayerHaveWeapon)
      .field("isPlayerSelectKnife", &GameController::isPlayerSelectKnife)
      .field("isPlayerSelectBow", &GameController::isPlayerSelectBow)
      .field("isPlayerSelectGun", &GameController::isPlayerSelectGun)
      .field("isPlayerSelectHammer", &GameController::isPlayerSelectHammer)
      .field("isGasolineFillStart", &GameController::isGasolineFillStart)
      .field("iscoolantFillStart", &GameController::iscoolantFillStart)
      .field("isenginOilFillStart", &GameController::isenginOilFillStart)
      .field("isCarAtPump", &GameController::isCarAtPump)
      .field("itemInHand", &GameController::itemInHand)
      .field("envirmntNumber", &GameController::envirmntNumber)
      .field("carPartsAssembled", &GameController::carPartsAssembled)
      .field("gasolinePrice", &GameController::gasolinePrice)
      .field("coolantPrice", &GameController::coolantPrice)
      .field("engineOilPrice", &GameController::engineOilPrice)
      .field("waterBottlePrice", &GameController::waterBottlePrice)
      .field("campPrice", &GameController::campPrice)
      .field("knifePrice", &GameController::knifePrice)
      .field("hammerPrice", &GameController::hammerPrice)
      .field("bowPrice", &GameController::bowPrice)
      .field("shotgunPrice", &GameController::shotgunPrice)
      .field("gameOverReasonTxt", &GameController::gameOverReasonTxt)
      .op("AtStartGame", &GameController::AtStartGame)
      .op("GameStarted", &GameController::GameStarted)
      .op("DisableImg", &GameController::DisableImg)
      .op("GameOver", &GameController::GameOver)
      .op("NextLevelBtn", &GameController::NextLevelBtn)
      .op("Restart", &GameController::Restart)
      .op("ReplayBtn", &GameController::ReplayBtn)
      .op("HomeBtn", &GameController::HomeBtn)
      .op("OnPauseBtn", &GameController::OnPauseBtn)
      .op("OnResumeBtn", &GameController::OnResumeBtn)
      .op("HelpBtnClick", &GameController::HelpBtnClick)
      .op("ShowRateUsPanel", &GameController::ShowRateUsPanel)
      .op("DisableTaskCompletePanel", &GameController::DisableTaskCompletePanel)
      .op("SaveData", &GameController::SaveData)
      .op("DisplayTime", &GameController::DisplayTime)
      .op("ShowADInGame", &GameController::ShowADInGame)
      .op("SetHelperText", &GameController::SetHelperText)
      .op("DisableHelperTxt", &GameController::DisableHelperTxt)
      .op("SetInstruction", &GameController::SetInstruction)
      .op("PlayClickSound", &GameController::PlayClickSound)
      .op("PlayBackgroundMusic", &GameController::PlayBackgroundMusic)
      .op("SetEnviroment", &GameController::SetEnviroment)
      .op("CheckForCarAssemble", &GameController::CheckForCarAssemble)
      .op("SetPlayerPositionOnBankTop", &GameController::SetPlayerPositionOnBankTop)
      .op("WriteFuelText", &GameController::WriteFuelText)
      .op("UpdateCash", &GameController::UpdateCash)
      .op("DeductMoney", &GameController::DeductMoney)
      .op("GetCashOnTap", &GameController::GetCashOnTap)
      .op("GetHundredCash", &GameController::GetHundredCash)
      .op("GiveCash", &GameController::GiveCash)
      .op("ShowStorePanel", &GameController::ShowStorePanel)
      .op("BuyGasoline", &GameController::BuyGasoline)
      .op("BuyCoolant", &GameController::BuyCoolant)
      .op("BuyEngineOil", &GameController::BuyEngineOil)
      .op("BuyWaterBottle", &GameController::BuyWaterBottle)
      .op("BuyCamp", &GameController::BuyCamp)
      .op("BuyToolFromPawnShop", &GameController::BuyToolFromPawnShop)
      .op("ShowSelectWeaponPanel", &GameController::ShowSelectWeaponPanel)
      .op("SelectWeapon", &GameController::SelectWeapon)
      .op("SelectKnife", &GameController::SelectKnife)
      .op("SelectBow", &GameController::SelectBow)
      .op("SelectShotgun", &GameController::SelectShotgun)
      .op("SelectHammer", &GameController::SelectHammer)
      .op("BuyKnife", &GameController::BuyKnife)
      .op("BuyBow", &GameController::BuyBow)
      .op("BuyShotgun", &GameController::BuyShotgun)
      .op("BuyHammer", &GameController::BuyHammer)
      .op("PlayerGetInTheCar", &GameController::PlayerGetInTheCar)
      .op("PlayerGetOutFromCar", &GameController::PlayerGetOutFromCar)
      .op("OnHeadLight", &GameController::OnHeadLight)
      .op("PlayCarSongs", &GameController::PlayCarSongs)
      .op("SelectDevices", &GameController::SelectDevices)
      .op("DropObjectFromHand", &GameController::DropObjectFromHand)
      .op("DropDisableObjectFromHand", &GameController::DropDisableObjectFromHand)
      .op("EmptyHand", &GameController::EmptyHand);
}
