/*
 * Entering colliders are not filtered, and a repeated entry just enables the linked box collider
 * again.
 */
#include "interactables/EdgeClimbTriggerActivate.h"

#include "platform/Registration.h"

void EdgeClimbTriggerActivate::onTriggerEnter(dl::Collider&) {
  if (triggerToActivate) triggerToActivate->setEnabled(true);
}

DL_COMPONENT(EdgeClimbTriggerActivate) {
  cls.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}
