#pragma once
// Pauses the game when its window loses the keyboard to another window, as a player
// who switches away expects: presses `button` (the scene's pause button) unless an
// open overlay already holds the controls. The window mutes its sound at the same
// time and lets it be heard again when it has the keyboard back; the pause stays
// until the player resumes.
//
//   { "type": "FocusPause", "button": "/HUD/TopRight/PauseBtn" }
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Button.h"

namespace dl {

class FocusPause : public Component {
 public:
  Ref<Button> button;

  /// The window lost the keyboard: every active FocusPause presses its button.
  static void windowLostFocus();
};

}  // namespace dl
