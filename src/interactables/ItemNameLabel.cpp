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
  // Returns a pointer into the component, so the name must be copied before that component can go
  // away.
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

// Show is static and works through References, so the hook holds no pointer to this component.
void ItemNameLabel::start() { dl::FirstPersonController::setReticleHook(&ItemNameLabel::Show); }

void ItemNameLabel::onDestroy() { dl::FirstPersonController::setReticleHook(nullptr); }

// Fibre plants and flint stones are struck rather than used, yet are named too.
std::optional<std::string> ItemNameLabel::LabelFor(const dl::ReticleState& state) {
  if (state.inCar) return "";
  if (dl::Object* target = state.usableTarget) {
    if (auto* name = UsableName(*target, state.rayHit)) return *name;
    return std::nullopt;
  }
  if (dl::Object* far = state.outOfReach) return OutOfReachLabel(*far, state.useTooFar);
  if (auto* name = firstName<TakeItems>(state.rayHit)) return *name;
  return "";
}

// The targeted usable object's own name first, else one on the object the ray hit.
const std::string* ItemNameLabel::UsableName(dl::Object& target, const dl::Object* rayHit) {
  if (auto* fillPoint = target.getComponent<Items_to_ActWith>()) fillPoint->GetItemName();
  if (auto* name = firstName<PickAnyItem, PlaceItem, CarDoors, Items_to_ActWith, RoadBarrier>(&target)) return name;
  return firstName<dl::HealthPickup, CashPickup, Shopkeeper, BagPickup, TakeItems>(rayHit);
}

// A usable thing beyond reach is named (the label greys it); a use pressed at it is answered.
std::optional<std::string> ItemNameLabel::OutOfReachLabel(dl::Object& far, bool usedTooFar) {
  const std::string* name = UsableName(far, &far);
  if (!usedTooFar) return name ? std::optional<std::string>(*name) : std::nullopt;
  return name ? *name + "\n" + kComeCloser : kComeCloser;
}

void ItemNameLabel::Show(const dl::ReticleState& state) {
  References* r = References::Instance();
  if (!r) return;
  TintCrossHair(*r);
  auto* label = r->itemNameObj ? r->itemNameObj->getComponentInChildren<dl::Text>(true) : nullptr;
  if (!label) return;
  if (auto text = LabelFor(state)) label->text = *text;
  label->color = state.outOfReach ? kOutOfReachColour : kInReachColour;
}

// The kit has just chosen its reticle: the pickup colour over something usable.
void ItemNameLabel::TintCrossHair(const References& r) {
  auto* player = r.player ? r.player->getComponent<dl::FirstPersonController>() : nullptr;
  if (player && r.crossHairSprite) r.crossHairSprite->color = player->reticleColor();
}

DL_COMPONENT(ItemNameLabel) {}
