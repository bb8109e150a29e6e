/*
 * Controller buttons act when their events arrive through handle(), while sticks and triggers are
 * polled by update() once a frame and written to the input axes or straight to the car. Both work
 * on the list of open pads, which plugging and unplugging change. The D-pad's focus is shared too:
 * with a button focused, A clicks it and B drops it, and otherwise those two act on the player or
 * the car. The focus is checked again at every use, because a panel may have closed since it was
 * set.
 */
#include "platform/window/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/WeaponManager.h"
#include "platform/physics/VehicleController.h"
#include "platform/settings/Settings.h"
#include "platform/window/KeyBinding.h"
#include "platform/window/PanelFocus.h"
#include "platform/window/PlayerControls.h"
#include "platform/window/Pointer.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

Point2 centreOf(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// A button's label and picture children share its handler and are not buttons of their own.
bool pressableAt(Object& object, const Rect& rect) { return PanelFocus::pressableAt(object, rect); }

}  // namespace

Gamepad::Gamepad() {
  // Without the subsystem the list of pads stays empty and update() returns at once, so the game
  // runs on without controllers.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

Gamepad::~Gamepad() {
  // The handles are closed first, while the subsystem they belong to is still running.
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL hands the same controller back for a device already open, and announces the pads
// found at start once more: each is kept once.
void Gamepad::open(int deviceIndex) {
  // A joystick that SDL has no controller mapping for is passed over.
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
  else SDL_GameControllerClose(pad);  // the extra reference this open took
}

// Takes an instance id, which stays with a pad while it is connected. open() takes a device index,
// which can shift as devices come and go, so the two must not be swapped.
void Gamepad::close(int instanceId) {
  auto gone = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId;
  });
  if (gone == pads_.end()) return;
  SDL_GameControllerClose(*gone);
  pads_.erase(gone);
  // With no pads left update() returns early and would not write these axes again, so a stick
  // pushed at the moment of unplugging would keep the player walking.
  if (pads_.empty()) {
    Input::setAxis("Horizontal", 0);
    Input::setAxis("Vertical", 0);
  }
}

void Gamepad::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: button(e.cbutton.button, true); break;
    case SDL_CONTROLLERBUTTONUP: button(e.cbutton.button, false); break;
    default: break;
  }
}

void Gamepad::button(int b, bool down) {
  bool held = PlayerControls::held();
  // Jump follows the button both down and up, so it stands before the return that drops releases.
  // With a button focused, A is left to pressFocused() below.
  if (b == SDL_CONTROLLER_BUTTON_A && !focused() && !held) Input::setButton("Jump", down && !PlayerControls::inCar());
  if (!down) return;
  // While the controls are held these three do nothing, but the D-pad, A, B, Start and Back still
  // get through, so a menu can be worked.
  if (held && (b == SDL_CONTROLLER_BUTTON_X || b == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER || b == SDL_CONTROLLER_BUTTON_Y))
    return;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: moveFocus({0, -1}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: moveFocus({0, 1}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: moveFocus({-1, 0}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: moveFocus({1, 0}); break;
    case SDL_CONTROLLER_BUTTON_A: pressFocused(); break;
    case SDL_CONTROLLER_BUTTON_B:
      // Dropping the focus comes first, so leaving the car takes another press when a button was
      // focused.
      if (focused()) focus_.reset();
      else if (PlayerControls::inCar()) KeyBinding::pressAs("F");
      break;
    case SDL_CONTROLLER_BUTTON_X:
      if (PlayerControls::inCar()) KeyBinding::pressAs("R");
      else if (FirstPersonController* p = PlayerControls::player()) p->use();
      break;
    case SDL_CONTROLLER_BUTTON_Y:
      if (PlayerControls::inCar()) {
        KeyBinding::pressAs("H");
      } else {
        KeyBinding::pressAs(std::to_string(nextWeapon_));
        // Steps through the keys 1 to 4 and round again: 3 % 4 + 1 is 4, then 4 % 4 + 1 is 1.
        nextWeapon_ = nextWeapon_ % 4 + 1;
      }
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      if (!PlayerControls::inCar())
        if (auto* hands = Engine::current().findObjectOfType<WeaponManager>()) hands->fire();
      break;
    case SDL_CONTROLLER_BUTTON_START: KeyBinding::pressAs("P"); break;
    case SDL_CONTROLLER_BUTTON_BACK: KeyBinding::pressAs("Tab"); break;
    default: break;
  }
}

// Of every pad connected, the one pushed furthest that way: two players' pads both drive,
// and one left lying untouched takes nothing from the other.
float Gamepad::stick(int axis) const {
  float furthest = 0;
  for (SDL_GameController* pad : pads_) {
    float v = static_cast<float>(SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(axis))) / 32767.0f;
    // SDL's range reaches -32768, which divides to just under -1, hence the clamp. Sizes are
    // compared without sign, so -0.6 on one pad beats 0.5 on another, and 0.19 counts as rest.
    if (std::fabs(v) >= kDeadZone && std::fabs(v) > std::fabs(furthest)) furthest = std::clamp(v, -1.0f, 1.0f);
  }
  return furthest;
}

// While the controls are held the sticks and triggers read 0, so nothing moves under the pause.
void Gamepad::update(float seconds) {
  if (pads_.empty()) return;
  float live = PlayerControls::held() ? 0.0f : 1.0f;
  // SDL's vertical axis grows downwards, so it is negated to make pushing the stick up walk
  // forwards.
  float x = live * stick(SDL_CONTROLLER_AXIS_LEFTX), y = -live * stick(SDL_CONTROLLER_AXIS_LEFTY);
  float gas = live * stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), brake = live * stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  if (PlayerControls::inCar()) {
    if (VehicleController* c = PlayerControls::car()) {
      // Both triggers together partly cancel: gas 1 with brake 0.25 gives a throttle of 0.75.
      c->throttle = gas - brake;
      c->steer = x;
    }
    return;
  }
  Input::setAxis("Horizontal", x);
  Input::setAxis("Vertical", y);
  const Settings& settings = Settings::current();
  // A held stick means a turning speed, so it is multiplied by the frame's length: full tilt for
  // 0.05 s at sensitivity 1 adds 60 * 0.05 = 3 units. The result is added to the axis below, so
  // what the mouse put there is kept.
  float look = live * kLookPerSecond * seconds * settings.mouseSensitivity;
  float up = settings.invertLook ? -1.0f : 1.0f;
  Input::setAxis("Mouse X", Input::axis("Mouse X") + stick(SDL_CONTROLLER_AXIS_RIGHTX) * look);
  Input::setAxis("Mouse Y", Input::axis("Mouse Y") - up * stick(SDL_CONTROLLER_AXIS_RIGHTY) * look);
  // The trigger works as a button: it fires on the frame it passes half way and must come back to
  // half or less before it fires again.
  bool trigger = gas > 0.5f;
  if (trigger && !triggerFired_)
    if (auto* hands = Engine::current().findObjectOfType<WeaponManager>()) hands->fire();
  triggerFired_ = trigger;
}

// Null as soon as the focused object is gone or can't be pressed. The focus itself is kept, so it
// counts again if the button becomes pressable.
Component* Gamepad::focused() const {
  Object* focus = focus_.get();
  if (!focus) return nullptr;
  Rect rect = UiLayout::rectOf(*focus);
  return pressableAt(*focus, rect) ? UiLayout::handlerOf(*focus) : nullptr;
}

// The nearest pressable button whose middle lies that way from the focused one's (from the
// canvas's middle when nothing is focused); distance across the direction counts double.
void Gamepad::moveFocus(Point2 direction) {
  Point2 from = centreOf({0, 0, UiLayout::canvasSize().x, UiLayout::canvasSize().y});
  if (Object* focus = focused() ? focus_.get() : nullptr) from = centreOf(UiLayout::rectOf(*focus));
  Object* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  UiLayout::visit([&](Object& object, const Rect& rect) {
    if (&object == focus_.get() || !pressableAt(object, rect)) return;
    Point2 c = centreOf(rect);
    float along = (c.x - from.x) * direction.x + (c.y - from.y) * direction.y;
    float across = std::fabs((c.x - from.x) * direction.y - (c.y - from.y) * direction.x);
    // Going right, a button 100 along and 30 down scores 100 + 2 * 30 = 160 and beats one 170
    // straight ahead. Buttons level with the start or behind it are refused by the test on
    // `along`, and if none qualifies the focus stays put.
    float score = along + 2 * across;
    if (along > 0 && score < bestScore) {
      best = &object;
      bestScore = score;
    }
  });
  if (best) focus_.reset(best);
}

void Gamepad::pressFocused() {
  Object* focus = focused() ? focus_.get() : nullptr;
  if (!focus) return;
  // The press is a click at the button's middle, not a direct call of its handler.
  Pointer::click(centreOf(UiLayout::rectOf(*focus)));
}

}  // namespace dl
