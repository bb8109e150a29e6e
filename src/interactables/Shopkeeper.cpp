/*
 * Draws an offer each time the seller is enabled and turns a use into the matching purchase on the
 * controller.
 */
#include "interactables/Shopkeeper.h"

#include "core/GameController.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Registration.h"
#include "platform/physics/Collider.h"

void Shopkeeper::onEnable() {
  // Four texts give 0 to 3, so num is both the text's index and the choice of weapon.
  num = dl::Random::range(0, static_cast<int>(txts.size()));
  if (num < static_cast<int>(txts.size())) itemName = txts[num];
  EnableCollider(true);
}

void Shopkeeper::PickUpItem() {
  if (GameController* gc = GameController::Instance()) {
    if (num == 1) gc->BuyKnife();
    else if (num == 2) gc->BuyBow();
    else if (num >= 3) gc->BuyShotgun();
  }
  // The collider goes off after any use, even for offer 0, and comes back in onEnable.
  EnableCollider(false);
}

void Shopkeeper::EnableCollider(bool on) {
  if (auto* collider = object().getComponent<dl::Collider>()) collider->setEnabled(on);
}

DL_COMPONENT(Shopkeeper) {
  cls.field("itemName", &Shopkeeper::itemName)
      .field("txts", &Shopkeeper::txts)
      .field("num", &Shopkeeper::num)
      .op("PickUpItem", &Shopkeeper::PickUpItem);
}
