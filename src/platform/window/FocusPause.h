#pragma once
// Pauses the game when its window loses the keyboard to another window, as a player
// who switches away expects: presses `button` (the scene's pause button) unless an
// open overlay already holds the controls. The window mutes its sound at the same
// time and lets it be heard again when it has the keyboard back; the pause stays
// until the player resumes. The controls help (F1) pauses the game the same way while
// it is shown, and resumes it when it closes if it was the help that paused it and
// nothing the help opened (the tutorials again) lies over the pause.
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
  /// The help opened: pauses as `windowLostFocus` does, and notes whether it did.
  static void helpOpened();
  /// The help closed: a pause it made is ended by the pause panel's own close button.
  static void helpClosed();
};

}  // namespace dl
