/*
 * Passes a use straight to the GameController; without one, nothing happens.
 */
#include "interactables/GetInCar.h"

#include "core/GameController.h"
#include "platform/Registration.h"

void GetInCar::PickUpItem() {
  if (GameController* gc = GameController::Instance()) gc->PlayerGetInTheCar();
}

DL_COMPONENT(GetInCar) { cls.op("PickUpItem", &GetInCar::PickUpItem); }
