#pragma once
// The panels that wait for the player's click: an open overlay with a button on it
// (game over, the pause, the store, a tutorial). While one is open the pointer is the
// player's, Enter or Space press its focused button, and Escape either closes it (its
// close button) or leaves it as it is; the game's shortcuts to the buttons beneath
// it do nothing.
#include "platform/ui/Widget.h"

namespace dl {

class Component;
class Object;
class Overlay;

class PanelFocus {
 public:
  /// A button the pointer could press now: its own handler, shown, and on top where its middle is.
  static bool pressableAt(Object& button, const Rect& rect);
  /// Whether the open overlay has a shown, pressable button.
  static bool asks(const Overlay& overlay);
  /// The topmost open overlay with a shown, pressable button, or null.
  static Overlay* askingPanel();
  /// The button Enter or Space presses on the asking panel: `focused` (the gamepad's)
  /// when it lies on that panel, else the panel's first button not covered; null with
  /// no panel asking.
  static Object* buttonToPress(Component* focused);
  /// Presses that button as a click on its middle would; false when there is none.
  static bool pressFocused(Component* focused);
  /// A screen with no panel asking (a menu): presses `focused` when it can be pressed,
  /// else the first button on screen that can, in drawing order; false when there is none.
  static bool pressOnScreen(Component* focused);
  /// Whether an asking panel covers the object (a HUD button under game over); with
  /// `unlessClosable`, only a panel that has no close button, or holds the keys, counts.
  static bool covered(const Object& object, bool unlessClosable = false);
};

}  // namespace dl
