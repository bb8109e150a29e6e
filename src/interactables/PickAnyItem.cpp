#include "interactables/PickAnyItem.h"

#include "core/GameController.h"
#include "core/References.h"
#include "core/SavedKeys.h"
#include "interactables/HandCarry.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void PickAnyItem::start() { size = {1, 1, 1}; }

// A shop item is paid for before the hand is looked at, so a full hand still pays
// and the item can be taken later for free.
void PickAnyItem::PickUpItem() {
  dl::Log::write("PickUpItem..........");
  if (positionInHand)
    if (auto* animator = positionInHand->getComponent<dl::Animator>()) animator->setEnabled(false);
  if (isInShop) {
    if (PayForShopItem()) ItemPicked();
    return;
  }
  if (number == kVendingMachine) {
    UseVendingMachine();
    return;
  }
  ItemPicked();
}

bool PickAnyItem::PayForShopItem() {
  if (price > Keys::cash.get()) {
    if (References* r = References::Instance(); r && r->noMoneyPanel) r->noMoneyPanel->setActive(true);
    return false;
  }
  if (GameController* gc = GameController::Instance()) gc->DeductMoney(price);
  isInShop = false;
  return true;
}

// The machine tosses a coin; on a win the controller sells the bottle as the store
// does, charging nothing while the hand is too full to take it.
void PickAnyItem::UseVendingMachine() {
  dl::Log::write("Is vending M");
  if (dl::Random::range(0, 2) != 0) return;
  if (GameController* gc = GameController::Instance()) gc->BuyWaterBottle();
}

void PickAnyItem::ItemPicked() {
  if (HandCarry::HandIsFull()) return;
  dl::Object* carried = &object();
  // A bottle bought at the store is already a copy of its own, kept out of the world.
  if (number == kCopiedItem && object().activeInHierarchy()) {
    carried = dl::Engine::current().instantiate(object());
    object().setActive(false);
  }
  HandCarry::TakeIntoHand(*carried, positionInHand.get(), number);
  if (auto* item = carried->getComponent<PickAnyItem>()) item->Glow(true);
}

void PickAnyItem::DropItem() {
  Glow(false);
  HandCarry::ReleaseIntoWorld(*this, size);
}

void PickAnyItem::Glow(bool on) {
  for (auto& cap : glowsAt)
    if (cap) on ? cap->SwitchOn() : cap->SwitchOff();
}

void PickAnyItem::EnterTrunk(dl::Collider& other) {
  if (other.object().tag != "trunck") return;
  object().setParent(&other.object());
  object().setLocalScale(size * kTrunkScale);
}

// Once the item has settled its body is gone and it rides in the trunk; the contact
// the physics then reports as ended is not the item falling out.
void PickAnyItem::LeaveTrunk(dl::Collider& other) {
  if (other.object().tag == "trunck" && object().getComponent<dl::Rigidbody>()) object().setParent(nullptr);
}

void PickAnyItem::onTriggerEnter(dl::Collider& other) { EnterTrunk(other); }
void PickAnyItem::onCollisionEnter(dl::Collider& other) { EnterTrunk(other); }
void PickAnyItem::onTriggerExit(dl::Collider& other) { LeaveTrunk(other); }
void PickAnyItem::onCollisionExit(dl::Collider& other) { LeaveTrunk(other); }

DL_COMPONENT(PickAnyItem) {
  cls.field("itemName", &PickAnyItem::itemName)
      .field("positionInHand", &PickAnyItem::positionInHand)
      .field("glowsAt", &PickAnyItem::glowsAt)
      .field("number", &PickAnyItem::number)
      .field("price", &PickAnyItem::price)
      .field("isInShop", &PickAnyItem::isInShop)
      .field("size", &PickAnyItem::size)
      .op("PickUpItem", &PickAnyItem::PickUpItem)
      .op("ItemPicked", &PickAnyItem::ItemPicked)
      .op("DropItem", &PickAnyItem::DropItem);
}
