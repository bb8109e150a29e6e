#include "interactables/ItemNameLabel.h"

#include "core/References.h"
#include "interactables/BagPickup.h"
#include "interactables/CarDoors.h"
#include "interactables/CashPickup.h"
#include "interactables/Items_to_ActWith.h"
#include "interactables/PickAnyItem.h"
#include "interactables/PlaceItem.h"
#include "interactables/RoadBarrier.h"
#include "interactables/Shopkeeper.h"
#include "interactables/TakeItems.h"
#include "platform/Registration.h"
#include "platform/fps/HealthPickup.h"
#include "platform/ui/Text.h"

namespace {

template <typename T>
const std::string* nameOn(const dl::Object* o) {
  T* c = o ? o->getComponent<T>() : nullptr;
  return c ? &c->itemName : nullptr;
}

// The display name of the first of the classes, in this order, on the object.
template <typename... Ts>
const std::string* firstName(const dl::Object* o) {
  const std::string* found = nullptr;
  ((found = found ? found : nameOn<Ts>(o)), ...);
  return found;
}

}  // namespace

void ItemNameLabel::start() { dl::FirstPersonController::setReticleHook(&ItemNameLabel::Show); }

void ItemNameLabel::onDestroy() { dl::FirstPersonController::setReticleHook(nullptr); }

// Fibre plants and flint stones are struck rather than used, yet are named too.
std::optional<std::string> ItemNameLabel::LabelFor(const dl::ReticleState& state) {
  if (state.inCar) return "";
  if (dl::Object* target = state.usableTarget) {
    if (auto* fillPoint = target->getComponent<Items_to_ActWith>()) fillPoint->GetItemName();
    if (auto* name = firstName<PickAnyItem, PlaceItem, CarDoors, Items_to_ActWith, RoadBarrier>(target)) return *name;
    if (auto* name = firstName<dl::HealthPickup, CashPickup, Shopkeeper, BagPickup, TakeItems>(state.rayHit))
      return *name;
    return std::nullopt;
  }
  if (auto* name = firstName<TakeItems>(state.rayHit)) return *name;
  return "";
}

void ItemNameLabel::Show(const dl::ReticleState& state) {
  References* r = References::Instance();
  if (!r) return;
  TintCrossHair(*r);
  auto* label = r->itemNameObj ? r->itemNameObj->getComponentInChildren<dl::Text>(true) : nullptr;
  if (!label) return;
  if (auto text = LabelFor(state)) label->text = *text;
}

// The kit has just chosen its reticle: the pickup colour over something usable.
void ItemNameLabel::TintCrossHair(const References& r) {
  auto* player = r.player ? r.player->getComponent<dl::FirstPersonController>() : nullptr;
  if (player && r.crossHairSprite) r.crossHairSprite->color = player->reticleColor();
}

DL_COMPONENT(ItemNameLabel) {}
