/*
 * Connects a row's buttons and text to one named setting. A step changes a copy of the current
 * record and saves it, and the text is then taken from what the store holds.
 */
#include "platform/settings/SettingControl.h"

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/settings/Settings.h"

namespace dl {

void SettingControl::start() {
  if (Settings::current().describe(setting).empty())
    Log::write(object().path() + ": there is no setting \"" + setting + "\"");
  update();
}

// Every frame, so the row shows what the store holds however it changed.
void SettingControl::update() {
  if (!valueText) return;
  std::string shown = Settings::current().describe(setting);
  if (valueText->text != shown) valueText->text = shown;
}

void SettingControl::Next() { stepBy(1); }
void SettingControl::Previous() { stepBy(-1); }

void SettingControl::stepBy(int direction) {
  Settings changed = Settings::current();
  // An unknown name stops here, before anything is saved.
  if (!changed.step(setting, direction)) return;
  Settings::save(changed);
  // Shows the new value now rather than at the next frame.
  update();
}

DL_COMPONENT(SettingControl) {
  cls.field("setting", &SettingControl::setting)
      .field("valueText", &SettingControl::valueText)
      .op("Next", &SettingControl::Next)
      .op("Previous", &SettingControl::Previous);
}

}  // namespace dl
