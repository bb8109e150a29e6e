#pragma once
// The keyboard and mouse as the player's controls.
//
// On foot: W A S D (or the arrows) walk through the "Horizontal" and "Vertical"
// axes, the mouse looks through "Mouse X" and "Mouse Y" while it is captured,
// Space jumps, E uses what the cross-hair is on, a left click fires. In the car
// the same keys drive the first active VehicleController: W and S throttle and
// brake (then reverse), A and D steer. Every other key goes to the scene's
// KeyBindings. Keys are known by their place on the keyboard, whatever the layout
// types there. The letters, Space and E are those the player has put in their
// place in the settings (KeyMap), and looking follows the settings' mouse
// sensitivity and inverted look. While a key row of the settings waits for a key,
// the next key pressed goes to it alone. Movement is written when a key goes down
// or up, never every frame, so the game's own halts and the on-screen controls are
// not overwritten.
//
// The pointer is captured (hidden, moving the view) by a click on the view while
// there is a player on foot; Escape, a binding that frees it, or a panel that
// waits for a click (PanelFocus) release it for the interface. When the last such
// panel closes the pointer is taken again, so the click that closed it neither
// fires nor uses. Enter or Space press the waiting panel's focused button.
//
// While an open overlay holds the controls (the pause), keys and clicks do not move,
// use, fire or drive, and keys held through it read up until pressed again. Escape
// closes the topmost open panel, or with none goes to the scene's Escape bindings.
// A touch on the screen shows the touch controls from then on, unless the settings
// say otherwise.
#include <set>
#include <string>

#include "platform/ui/Widget.h"

union SDL_Event;

namespace dl {

class Controls {
 public:
  static constexpr float kMouseSensitivity = 0.08f;  ///< Look axis units per pixel, at the usual sensitivity.

  void handle(const SDL_Event& event);
  /// The name the keyboard's layout gives the key at `key`'s place (KeyMap::shown in a window).
  static std::string layoutName(const std::string& key);
  /// Reference pixels of the canvas per point of the window, for mouse positions.
  void setCanvasPerPoint(float scale) { canvasPerPoint_ = scale; }
  void beforeFrame();
  /// Gives the pointer to a panel that waits for a click, and takes it back once none does.
  void followPanels();
  /// The button the gamepad has focused, which Enter and Space press on a panel.
  void setFocused(Component* focused) { focused_ = focused; }
  bool pointerCaptured() const { return captured_; }
  /// Where the pointer is, in reference pixels of the canvas.
  Point2 pointer() const { return pointer_; }
  void releasePointer();

 private:
  static std::string placeName(const SDL_Event& event);
  void key(const SDL_Event& event, bool down);
  bool pressButton() const;
  void editKey(const SDL_Event& event);
  void mouseButton(const SDL_Event& event, bool down);
  void mouseMotion(const SDL_Event& event);
  void movement();
  void letGo();
  /// 1 while the walking key (forward, back, left, right) or its arrow is down.
  float held(int walkKey) const;
  void capturePointer();
  Point2 toCanvas(int x, int y) const;

  static constexpr int kMostWaitingEvents = 256;  ///< Queued events kept through taking the pointer.

  std::set<std::string> held_;  // the names of the keys down, folded
  bool captured_ = false;
  bool heldBefore_ = false;
  bool takeBack_ = false;  // a panel had the pointer: take it once none has
  Component* focused_ = nullptr;
  Point2 pointer_;
  float canvasPerPoint_ = 1;
};

}  // namespace dl
