/*
 * Using the note plays the sound, adds its worth to the player's cash through the GameController
 * and then deactivates the note.
 */
#include "interactables/CashPickup.h"

#include "core/GameController.h"
#include "interactables/PickupSound.h"
#include "platform/Object.h"
#include "platform/Registration.h"

void CashPickup::PickUpItem() {
  PickupSound::Play(object());
  if (GameController* gc = GameController::Instance()) gc->UpdateCash(kWorth);
  object().setActive(false);
}

DL_COMPONENT(CashPickup) {
  cls.field("itemName", &CashPickup::itemName).op("PickUpItem", &CashPickup::PickUpItem);
}
