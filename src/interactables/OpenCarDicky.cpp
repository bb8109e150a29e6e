/*
 * Flips the lid on each use by writing two opposite animator flags from isClose.
 */
#include "interactables/OpenCarDicky.h"

#include "platform/Object.h"
#include "platform/Registration.h"

void OpenCarDicky::start() {
  anim = object().getComponent<dl::Animator>();
  isClose = true;
}

void OpenCarDicky::PickUpItem() {
  if (anim) {
    // From closed, open becomes true and close false; isClose flips afterwards.
    anim->setBool("open", isClose);
    anim->setBool("close", !isClose);
  }
  isClose = !isClose;
}

DL_COMPONENT(OpenCarDicky) {
  cls.field("isClose", &OpenCarDicky::isClose).op("PickUpItem", &OpenCarDicky::PickUpItem);
}
