/*
 * Using the barrier deactivates its object instead of destroying it, so it can be activated again.
 */
#include "interactables/RoadBarrier.h"

#include "platform/Object.h"
#include "platform/Registration.h"

void RoadBarrier::PickUpItem() { object().setActive(false); }

DL_COMPONENT(RoadBarrier) {
  cls.field("itemName", &RoadBarrier::itemName).op("PickUpItem", &RoadBarrier::PickUpItem);
}
