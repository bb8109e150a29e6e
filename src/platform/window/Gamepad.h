#pragma once
// Game controllers as the player's controls, through SDL's game-controller API. Every pad
// connected plays, whenever it was plugged in: its buttons act as they are pressed, and each
// stick or trigger reads as the pad that pushes it furthest. Unplugging one leaves the others.
//
// On foot the left stick walks ("Horizontal", "Vertical"), the right stick looks, A jumps,
// X uses what the cross-hair is on, the right trigger or shoulder fires and Y takes the next
// weapon. In the car the right trigger is the throttle, the left one the brake, the left stick
// steers, B gets out and Y switches the headlights. Start pauses, Back opens the store.
// The pad's shortcuts go through the scene's KeyBindings under the keyboard's key names, so
// they mean in the game what the keys mean, whichever keys the player has put in their
// place. Looking follows the settings' sensitivity and inverted look.
//
// Menus and panels: the D-pad moves a focus from button to button (the focused one is drawn
// as if the pointer hovered it), A presses it and B lets it go.
#include <vector>

#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Widget.h"

union SDL_Event;
struct _SDL_GameController;

namespace dl {

class Component;

class Gamepad {
 public:
  static constexpr float kDeadZone = 0.2f;
  static constexpr float kLookPerSecond = 60;  ///< Look axis units per second at full tilt.

  Gamepad();
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  void handle(const SDL_Event& event);
  /// The sticks and triggers, once a frame of `seconds`.
  void update(float seconds);
  bool connected() const { return !pads_.empty(); }
  int padCount() const { return static_cast<int>(pads_.size()); }
  /// The button the D-pad has focused, or null.
  Component* focused() const;

 private:
  void open(int deviceIndex);
  void close(int instanceId);
  void button(int button, bool down);
  void moveFocus(Point2 direction);
  void pressFocused();
  float stick(int axis) const;

  std::vector<_SDL_GameController*> pads_;
  Ref<Object> focus_;  // a button's object
  bool triggerFired_ = false;
  int nextWeapon_ = 1;
};

}  // namespace dl
