/*
 * Answers a button by making a copy of the panel template in the running engine; it does nothing
 * while a SettingsPanel is found there, and logs when no template is set.
 */
#include "platform/settings/SettingsOpener.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/settings/SettingsPanel.h"

namespace dl {

void SettingsOpener::Open() {
  if (Engine::current().findObjectOfType<SettingsPanel>()) return;
  if (!panel) {
    Log::write(object().path() + ": SettingsOpener has no panel to open");
    return;
  }
  Engine::current().instantiate(*panel);
}

DL_COMPONENT(SettingsOpener) { cls.field("panel", &SettingsOpener::panel).op("Open", &SettingsOpener::Open); }

}  // namespace dl
