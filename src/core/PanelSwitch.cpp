/*
 * Turns one list of scene objects off and another on in one call, skipping empty references.
 */
#include "core/PanelSwitch.h"

#include "platform/Registration.h"

void PanelSwitch::Switch() {
  for (auto& o : hide)
    if (o) o->setActive(false);
  for (auto& o : show)
    if (o) o->setActive(true);
}

DL_COMPONENT(PanelSwitch) {
  cls.field("show", &PanelSwitch::show).field("hide", &PanelSwitch::hide).op("Switch", &PanelSwitch::Switch);
}
