#pragma once
// The gameplay scene's controller: scene start, the first run's countdown, game
// over and leaving, the hint line and instructions, road sections and car
// assembly, the car's fluids, cash and the store, weapons, boarding the car and
// the one-item hand slot.
#include <memory>
#include <optional>
#include <string>

#include "core/Singleton.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class References;
struct FluidRules;
struct WeaponRules;

class GameController : public Singleton<GameController> {
 public:
  GameController();
  ~GameController() override;

  // Scene fields.
  int playerTotalCash = 0;
  bool timerIsRunning = false;
  bool isGameOver = false;
  bool isPlayerInCar = false;
  bool isPlayerHaveWeapon = false;
  bool isPlayerSelectKnife = false, isPlayerSelectBow = false, isPlayerSelectGun = false, isPlayerSelectHammer = false;
  bool isGasolineFillStart = false, iscoolantFillStart = false, isenginOilFillStart = false;
  dl::RoutineHandle gasolineRoutine, coolantRoutine, enginOilRoutine;
  bool isCarAtPump = false;
  dl::Ref<dl::Object> itemInHand;
  int envirmntNumber = 0;
  int carPartsAssembled = 0;
  int gasolinePrice = 0, coolantPrice = 0, engineOilPrice = 0, waterBottlePrice = 0, campPrice = 0;
  int knifePrice = 0, hammerPrice = 0, bowPrice = 0, shotgunPrice = 0;
  /// What is left of the first run's countdown, in seconds.
  float timeRemaining = 120;
  /// On the game-over panel: why the run ended.
  dl::Ref<dl::Text> gameOverReasonTxt;

  void awake() override;
  void start() override;
  void update() override;
  void onApplicationQuit() override;

  // Lifecycle and leaving.
  void AtStartGame();
  void GameStarted();
  void DisableImg();
  void GameOver();
  void ShowGameOverReason(const std::string& reason);
  void NextLevelBtn();
  void Restart();
  void ReplayBtn();
  void HomeBtn();
  void OnPauseBtn();
  void OnResumeBtn();
  void HelpBtnClick();
  void ShowRateUsPanel();
  void DisableTaskCompletePanel();
  void SaveData();
  void DisplayTime(float timeToDisplay);
  void ShowADInGame();

  // Hint line, instructions and sound.
  void SetHelperText(std::string txt);
  void DisableHelperTxt();
  void SetInstruction(int inst);
  void PlayClickSound();
  void PlayBackgroundMusic();

  // Environment and assembly.
  void SetEnviroment(int id);
  void CheckForCarAssemble();
  void SetPlayerPositionOnBankTop();

  // Fluids.
  dl::Routine DecreaseGasolineLevel();
  dl::Routine DecreaseCoolantLevel();
  dl::Routine DecreaseEngineOilLevel();
  /// "Fuel: " and the percentage of the gasoline gauge.
  void WriteFuelText();

  // Cash and purchases.
  void UpdateCash(int cash);
  void DeductMoney(int price);
  void GetCashOnTap();
  void GetHundredCash();
  void GiveCash(bool isRewarded);
  void ShowStorePanel();
  void BuyGasoline();
  void BuyCoolant();
  void BuyEngineOil();
  void BuyWaterBottle();
  void BuyCamp();
  void BuyToolFromPawnShop(int itemNo);
  /// The affordability rule: click sound; false (and the no-money panel) when the stored cash is below `price`.
  bool CanAfford(int price);
  /// The countdown as "mm:ss", counting the second under way as whole.
  static std::string TimeText(float timeToDisplay);

  // Weapons.
  void ShowSelectWeaponPanel();
  void SelectWeapon(int a);
  void SelectKnife();
  void SelectBow();
  void SelectShotgun();
  void SelectHammer();
  void BuyKnife();
  void BuyBow();
  void BuyShotgun();
  void BuyHammer();

  // Boarding.
  void PlayerGetInTheCar();
  void PlayerGetOutFromCar();
  void OnHeadLight(dl::Object* img);
  void PlayCarSongs();

  // Hand slot.
  void SelectDevices(int a);
  void DropObjectFromHand();
  void DropDisableObjectFromHand();
  void EmptyHand();

 private:
  void RunCountdown();
  /// Loads scene `scene` at normal time, or reloads this one when it is below 0.
  void LeaveLevel(int scene);
  void PlaceSectionAhead(int id);
  void ControlFluids();
  dl::Routine DecreaseLevel(const FluidRules& fluid);
  void StepLevel(dl::Image& gauge, const FluidRules& fluid, int steps);
  void StopFluid(const FluidRules& fluid);
  void AddCash(int amount);
  void BuyFluidCan(int price, dl::Object* can);
  void SelectOwnedWeapon(int slot);
  void BuyWeapon(int slot);
  bool RefuseBoarding(References& r);
  void BringOutPlayerCar(References& r);
  void CloseOpenCarDoors(References& r);
  void ShowOnFootView(References& r, bool onFoot);
  std::optional<dl::Vec3> WayOutOfCar(References& r) const;
  void ShowAllHandModels(bool on);

  // What the kits do for the controller.
  void SwitchWeaponSlot(int slot);
  void HaltPlayer();
  void FreezePlayer(bool frozen);
  float CarThrottle() const;
  void StopCar();
  void TellKitsPlayerInCar(bool inCar);
  void ReplayTween(dl::Object& object);

  class KitHost;
  std::unique_ptr<KitHost> kitHost_;
  bool isGameStarted = false;
  bool adAnswerAwaited_ = false;  // a press of "Watch ad" waits for the ad service's answer
  bool isHeadLightOn = false;
};
