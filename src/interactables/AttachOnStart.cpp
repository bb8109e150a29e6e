/*
 * Moves the object at start; with no parent set it stays put.
 */
#include "interactables/AttachOnStart.h"

#include "platform/Registration.h"

void AttachOnStart::start() {
  if (parent) object().setParent(parent.get(), false);
}

DL_COMPONENT(AttachOnStart) { cls.field("parent", &AttachOnStart::parent); }
