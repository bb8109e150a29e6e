/*
 * Turns uses and tool hits into inventory items. Water is collected by use and stays in place,
 * while fibre and flint need a hit with a fitting tool and are hidden once collected. Both paths
 * end in ItemPicked, which updates the inventory and plays the sound.
 */
#include "interactables/TakeItems.h"

#include "core/GameController.h"
#include "interactables/InventoryHandler.h"
#include "interactables/PickupSound.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registration.h"

void TakeItems::PickUpItem() {
  if (id == kWater) ItemPicked();
}

// A hit with the wrong tool does not count at all.
void TakeItems::HitItemWithTool() {
  GameController* gc = GameController::Instance();
  if (!gc) return;
  if (id == kFlint && (gc->isPlayerSelectGun || gc->isPlayerSelectHammer)) {
    dl::Log::write("Flint hit");
    // Hits 1 to 4 only raise the count; the fifth falls through to the pickup.
    if (++numberOfHits != kFlintHitsNeeded) return;
  } else if (id == kFiber && gc->isPlayerSelectKnife) {
    dl::Log::write("fiber hit");
  } else {
    return;
  }
  ItemPicked();
  object().setActive(false);
}

void TakeItems::ItemPicked() {
  if (InventoryHandler::instance) InventoryHandler::instance->UpdateInventoryOnItemTaken(id);
  PickupSound::Play(object());
}

DL_COMPONENT(TakeItems) {
  cls.field("id", &TakeItems::id)
      .field("itemName", &TakeItems::itemName)
      .field("numberOfHits", &TakeItems::numberOfHits)
      .op("PickUpItem", &TakeItems::PickUpItem)
      .op("HitItemWithTool", &TakeItems::HitItemWithTool)
      .op("ItemPicked", &TakeItems::ItemPicked);
}
