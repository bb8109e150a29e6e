#pragma once
// One row of the settings panel: shows a setting's value and steps it when the row's
// buttons call Next or Previous. The change is saved and applies at once.
//
//   { "type": "SettingControl", "setting": "masterVolume", "valueText": "/SettingsCanvas/.../Value" }
//   "onClick": [ { "target": "/SettingsCanvas/.../MasterVolume", "operation": "Next" } ]
//
// The names of the settings are those of Settings::names().
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Text.h"

namespace dl {

class SettingControl : public Component {
 public:
  std::string setting;
  Ref<Text> valueText;

  void Next();
  void Previous();
  void start() override;
  void update() override;

 private:
  void stepBy(int direction);
};

}  // namespace dl
