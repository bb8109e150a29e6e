/*
 * Answers the use action by healing the user, or any player health found when the user has none.
 */
#include "platform/fps/HealthPickup.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/fps/PlayerHealth.h"

namespace dl {

void HealthPickup::PickUpItem(Object* user) {
  PlayerHealth* health = user ? user->getComponentInParent<PlayerHealth>() : nullptr;
  if (!health) health = Engine::current().findObjectOfType<PlayerHealth>();
  // Returns before the object is switched off, so a dead player does not use the pickup up.
  if (!health || health->dead()) return;
  health->Heal(healAmount);
  object().setActive(false);
}

DL_COMPONENT(HealthPickup) {
  cls.field("itemName", &HealthPickup::itemName)
      .field("healAmount", &HealthPickup::healAmount)
      .op("PickUpItem", &HealthPickup::PickUpItem);
}

}  // namespace dl
