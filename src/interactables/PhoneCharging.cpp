/*
 * Sets the gauge's picture from the battery level on every frame.
 */
#include "interactables/PhoneCharging.h"

#include "platform/Object.h"
#include "platform/Registration.h"

void PhoneCharging::start() { img = object().getComponent<dl::Image>(); }

void PhoneCharging::update() {
  int index = SpriteIndex(battery);
  // A level of 25 gives picture 3; 60 gives -1, which fails the range check and leaves the picture
  // alone, as does a short sprite list.
  if (img && index >= 0 && index < static_cast<int>(batterySprites.size())) img->sprite = batterySprites[index];
}

int PhoneCharging::SpriteIndex(int level) {
  if (level <= 0) return 0;
  if (level <= 10) return 1;
  if (level <= 20) return 2;
  if (level <= 30) return 3;
  if (level <= 50) return 4;
  return -1;
}

DL_COMPONENT(PhoneCharging) {
  cls.field("battery", &PhoneCharging::battery).field("batterySprites", &PhoneCharging::batterySprites);
}
