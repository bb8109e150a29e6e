/*
 * Using the bag plays the pickup sound, then deactivates the object rather than destroying it.
 */
#include "interactables/BagPickup.h"

#include "interactables/PickupSound.h"
#include "platform/Object.h"
#include "platform/Registration.h"

void BagPickup::PickUpItem() {
  PickupSound::Play(object());
  object().setActive(false);
}

DL_COMPONENT(BagPickup) {
  cls.field("itemName", &BagPickup::itemName).op("PickUpItem", &BagPickup::PickUpItem);
}
