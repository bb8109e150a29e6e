/*
 * Records the offset from the leader once at start, then reapplies it every update, writing the
 * position only when it differs.
 */
#include "interactables/RideAlong.h"

#include "platform/Registration.h"

void RideAlong::start() {
  if (leader) offset_ = object().position() - leader->position();
}

void RideAlong::update() {
  if (!leader) return;
  dl::Vec3 place = leader->position() + offset_;
  if (!(object().position() == place)) object().setPosition(place);
}

DL_COMPONENT(RideAlong) { cls.field("leader", &RideAlong::leader); }
