#pragma once
// The gameplay scene's registry of shared objects. The scene fills every slot;
// no code writes one.
#include <vector>

#include "core/Singleton.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class References : public Singleton<References> {
 public:
  using ObjectRef = dl::Ref<dl::Object>;

  // Player, cameras and hands.
  ObjectRef player, fpsCamera, weaponCamera, fpsPlayerControls, fpsWeapon, handPickUpItemsParent, startupScene;

  // Car.
  ObjectRef playerCar, dummy_car, dummy_carStarter, dummy_carStarterDoor;
  std::vector<ObjectRef> carDoor;
  ObjectRef carCamera, carControls, playerPosInCar, carHeadLights;
  std::vector<ObjectRef> carParts;

  // Gauges and on-screen texts.
  dl::Ref<dl::Image> gasolineFillImg, coolantFillImg, engineOilFillImg;
  dl::Ref<dl::Text> fuelTxt;
  ObjectRef timmer;
  dl::Ref<dl::Text> timerTxt, totalCashText, cashTxt, helperTxt, notEnoughTxt, telletTxt;
  dl::Ref<dl::Image> crossHairSprite;
  ObjectRef itemNameObj, instructionBg;
  dl::Ref<dl::Text> InstructionText;

  // Buttons, panels and pop-ups.
  ObjectRef fireBtn, dropBtn, handPickupBtn, inventoryBtn, map, mapTutorial, fadeImage, GameOverPanel, rateUsPanel,
      taskCompletePanel, selectWeaponPanel;
  std::vector<dl::Ref<dl::Button>> waeaponselectBtns;
  ObjectRef storePanel, storePanel1, oilsPanel, weaponPanel, personalPanel, noMoneyPanel, goToStorePanel,
      demandTeller, demandTeller1;
  std::vector<ObjectRef> tutorials;

  // Shop items, world and sound.
  ObjectRef gasolineCan, coolantCan, enginOilCan, waterBottle, camp;
  std::vector<ObjectRef> enviroments, wayBlocker, directionPoint;
  dl::Ref<dl::AudioSource> bgMusic;
  std::vector<const dl::AudioClip*> bgMusics;
};
