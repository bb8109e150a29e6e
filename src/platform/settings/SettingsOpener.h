#pragma once
// The scene button that opens the settings panel (the main menu's, the pause panel's).
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

namespace dl {

/// Opens the settings panel from a scene's button: a copy of `panel` (a template,
/// "@SettingsCanvas"), unless one is open already.
class SettingsOpener : public Component {
 public:
  Ref<Object> panel;
  void Open();
};

}  // namespace dl
