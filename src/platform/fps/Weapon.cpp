/*
 * Registers a weapon's settings as fields and sends the two hit messages up from the object
 * struck.
 */
#include "platform/fps/Weapon.h"

#include "platform/Registration.h"
#include "platform/render/ParticleEmitter.h"

namespace dl {

void Weapon::deliverHit(Object& target) {
  // A receiver of the first message may destroy the object; the Ref then reads null and the second
  // message is skipped.
  Ref<Object> hit = &target;
  hit->sendMessageUpwards("HitItemWithTool");
  if (hit) hit->sendMessageUpwards("KillAnimal");
}

DL_COMPONENT(Weapon) {
  cls.field("slot", &Weapon::slot)
      .field("kind", &Weapon::kind)
      .field("range", &Weapon::range)
      .field("pellets", &Weapon::pellets)
      .field("spreadDegrees", &Weapon::spreadDegrees)
      .field("fireInterval", &Weapon::fireInterval)
      .field("arrowSpeed", &Weapon::arrowSpeed)
      .field("sound", &Weapon::sound)
      .field("muzzleFlash", &Weapon::muzzleFlash);
}

}  // namespace dl
