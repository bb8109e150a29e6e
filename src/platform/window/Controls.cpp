#include "platform/window/Controls.h"

#include <SDL.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/WeaponManager.h"
#include "platform/physics/VehicleController.h"
#include "platform/settings/KeyRebind.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ControlVisibility.h"
#include "platform/window/KeyBinding.h"
#include "platform/window/PanelFocus.h"
#include "platform/window/PlayerControls.h"
#include "platform/window/Pointer.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

// Walking keys are the scene's W A S D as the player has them; the arrows walk too.
constexpr const char* kWalkKeys[4][2] = {{"W", "Up"}, {"S", "Down"}, {"A", "Left"}, {"D", "Right"}};

bool isMovementKey(const std::string& name) {
  const KeyMap& keys = Settings::current().keys;
  for (auto& [sceneKey, arrow] : kWalkKeys)
    if (keys.pressedFor(sceneKey, name) || KeyMap::sameKey(name, arrow)) return true;
  return false;
}

bool pressesPanelButton(const std::string& name) {
  return KeyMap::sameKey(name, "Return") || KeyMap::sameKey(name, "Keypad Enter") ||
         Settings::current().keys.pressedFor("Space", name);
}

}  // namespace

void Controls::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: key(e, true); break;
    case SDL_KEYUP: key(e, false); break;
    case SDL_TEXTINPUT:
      Pointer::type(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN: mouseButton(e, true); break;
    case SDL_MOUSEBUTTONUP: mouseButton(e, false); break;
    case SDL_MOUSEMOTION: mouseMotion(e); break;
    case SDL_FINGERDOWN: ControlVisibility::setTouchInUse(true); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go while another window has the keyboard never come up here.
        held_.clear();
        movement();
        releasePointer();
      }
      break;
    default: break;
  }
  // A key or click that closes the last panel takes the pointer back at once, so the
  // moves that follow it among this frame's events already turn the view.
  if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONUP) followPanels();
}

// While the controls are held a key going down is not counted as held, so a key
// kept down through the pause reads 0 until it is pressed again.
void Controls::key(const SDL_Event& e, bool down) {
  std::string name = placeName(e);
  bool held = PlayerControls::held();
  if (!down) held_.erase(KeyMap::folded(name));
  else if (!held) held_.insert(KeyMap::folded(name));
  if (Pointer::focusedField()) {
    if (down) editKey(e);
    return;
  }
  if (e.key.repeat) return;  // a key held down acts once
  if (down && KeyRebind::waiting()) {  // the settings are asking for a key
    KeyBinding::press(name);
    return;
  }
  if (down && pressesPanelButton(name) && pressButton()) return;
  const KeyMap& keys = Settings::current().keys;
  if (!held && isMovementKey(name)) movement();
  if (!held && keys.pressedFor("Space", name)) Input::setButton("Jump", down && !PlayerControls::inCar());
  if (!down) return;
  if (KeyMap::sameKey(name, "Escape")) releasePointer();
  if (!held && keys.pressedFor("E", name) && !PlayerControls::inCar())
    if (FirstPersonController* p = PlayerControls::player()) p->use();
  if (KeyBinding::press(name).freesPointer) releasePointer();
}

// Enter or Space press the asking panel's button; on a screen without a player (the
// menus) they press the picked or first button on it.
bool Controls::pressButton() const {
  if (PanelFocus::pressFocused(focused_)) return true;
  return !PlayerControls::player() && PanelFocus::pressOnScreen(focused_);
}

// Bindings go by the key's place, not by what it types: W walks forward on any layout.
std::string Controls::placeName(const SDL_Event& e) {
  const char* place = SDL_GetScancodeName(e.key.keysym.scancode);
  return *place ? place : SDL_GetKeyName(e.key.keysym.sym);
}

std::string Controls::layoutName(const std::string& key) {
  SDL_Scancode place = SDL_GetScancodeFromName(key.c_str());
  if (place == SDL_SCANCODE_UNKNOWN) return key;
  std::string name = SDL_GetKeyName(SDL_GetKeyFromScancode(place));
  return name.empty() ? key : name;
}

void Controls::editKey(const SDL_Event& e) {
  switch (e.key.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE: Pointer::erase(); break;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_ESCAPE: Pointer::endEdit(); break;
    default: break;
  }
}

float Controls::held(int walkKey) const {
  auto [sceneKey, arrow] = kWalkKeys[walkKey];
  std::string key = Settings::current().keys.keyFor(sceneKey);
  return held_.count(KeyMap::folded(key)) || held_.count(KeyMap::folded(arrow)) ? 1.0f : 0.0f;
}

void Controls::movement() {
  float forward = held(0) - held(1);
  float right = held(3) - held(2);
  auto* car = PlayerControls::car();
  if (PlayerControls::inCar() && car) {
    car->throttle = forward;
    car->steer = right;
    return;
  }
  Input::setAxis("Vertical", forward);
  Input::setAxis("Horizontal", right);
}

void Controls::mouseButton(const SDL_Event& e, bool down) {
  if (e.button.button != SDL_BUTTON_LEFT) return;
  if (captured_) {
    if (down && !PlayerControls::held())
      if (auto* hands = Engine::current().findObjectOfType<WeaponManager>()) hands->fire();
    return;
  }
  pointer_ = toCanvas(e.button.x, e.button.y);
  if (!down) {
    Pointer::up(pointer_);
    return;
  }
  if (UiLayout::hitTest(pointer_).widget) Pointer::down(pointer_);
  else capturePointer();
}

void Controls::mouseMotion(const SDL_Event& e) {
  if (!captured_) {
    pointer_ = toCanvas(e.motion.x, e.motion.y);
    return;
  }
  const Settings& settings = Settings::current();
  float perPixel = kMouseSensitivity * settings.mouseSensitivity;
  float up = settings.invertLook ? -1.0f : 1.0f;
  Input::setAxis("Mouse X", Input::axis("Mouse X") + static_cast<float>(e.motion.xrel) * perPixel);
  Input::setAxis("Mouse Y", Input::axis("Mouse Y") - up * static_cast<float>(e.motion.yrel) * perPixel);
}

void Controls::beforeFrame() {
  bool held = PlayerControls::held();
  if (held && !heldBefore_) letGo();
  heldBefore_ = held;
  if (captured_ && (!PlayerControls::player() || held)) releasePointer();
  followPanels();
}

void Controls::followPanels() {
  if (PanelFocus::askingPanel()) {
    releasePointer();
    takeBack_ = true;
  } else if (takeBack_ && PlayerControls::player() && !PlayerControls::inCar()) {
    capturePointer();
    takeBack_ = false;
  }
}

// The controls are held: every key counts as up, and the player and the car stop.
void Controls::letGo() {
  held_.clear();
  movement();
  Input::setButton("Jump", false);
}

// Taking the pointer flushes the mouse moves waiting in the queue; they came after
// what took it and turn the view all the same, so they are put back in their order.
void Controls::capturePointer() {
  Pointer::endEdit();
  if (!PlayerControls::player() || captured_) return;
  std::vector<SDL_Event> waiting(kMostWaitingEvents);
  int count = SDL_PeepEvents(waiting.data(), kMostWaitingEvents, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  captured_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
  if (count > 0) SDL_PeepEvents(waiting.data(), count, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The freed pointer stands in the middle of the window, not where the look's moves left
// it (at an edge after a long turn), so a move made before it is taken again is not cut
// short by the edge. A window that lost the keyboard keeps the pointer where it went.
void Controls::releasePointer() {
  if (!captured_) return;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = false;
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (!window || window != SDL_GetMouseFocus()) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_WarpMouseInWindow(window, width / 2, height / 2);
  pointer_ = toCanvas(width / 2, height / 2);
}

Point2 Controls::toCanvas(int x, int y) const {
  // With a 1280-wide canvas in a window 640 points wide the factor is 2, so x 100 becomes 200.
  return {static_cast<float>(x) * canvasPerPoint_, static_cast<float>(y) * canvasPerPoint_};
}

}  // namespace dl
