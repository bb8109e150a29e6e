#pragma once
// The pointer over the user interface, shared by the mouse and the scenario
// command `click`. A press goes down on what UiLayout::hitTest finds; it becomes
// a click when it comes up over the same handler: a button is pressed, an input
// field takes the keyboard. Going down anywhere else ends the edit of the field
// that had the keyboard.
#include <string>

#include "platform/window/UiLayout.h"

namespace dl {

class InputField;

class Pointer {
 public:
  static void down(Point2 point);
  /// Returns whether the press became a click.
  static bool up(Point2 point);
  /// Down and up at once; returns what the press landed on.
  static PointerHit click(Point2 point);

  /// The handler a press is held on, drawn pressed until the press comes up.
  static Component* held();
  /// The input field that takes typed text, or null.
  static InputField* focusedField();
  /// Typed text into the focused field, if any.
  static void type(const std::string& typed);
  /// Backspace in the focused field: its last character goes.
  static void erase();
  /// Ends the edit of the focused field (its onEndEdit runs) and drops the focus.
  static void endEdit();
};

}  // namespace dl
