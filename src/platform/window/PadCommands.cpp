// Scenario commands that play with a game controller of SDL's own making (a virtual
// one), plugged in as a player's would be; headless too:
//
//   pad-plug                       plugs the pad in
//   pad-stick left|right X Y       tilts a stick (-1..1 each way; Y 1 is pushed away)
//   pad-trigger left|right VALUE   pulls a trigger (0..1)
//   pad-button NAME [down|up]      presses and lets go of a button (a, b, x, y, back,
//                                  start, leftshoulder, rightshoulder, dpup, dpdown,
//                                  dpleft, dpright), or holds or lets go of it
//   pad-unplug                     pulls it out
//
// The script's frames read the sticks and triggers before each frame, as the window does;
// while a pad is plugged in, "Mouse X" and "Mouse Y" hold only its look of the frame.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/window/Gamepad.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

struct VirtualPad {
  std::unique_ptr<Gamepad> pad;
  SDL_Joystick* stick = nullptr;
  int index = -1;
  const ScenarioContext* reading = nullptr;  // the script whose frames read it
};
VirtualPad& virtualPad() {
  static VirtualPad p;
  return p;
}

void need(const Args& args, size_t min, size_t max, const char* usage) {
  if (args.size() < min || args.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

Gamepad& plugged() {
  if (!virtualPad().stick) throw ScenarioError("no pad plugged in: pad-plug first");
  return *virtualPad().pad;
}

// What SDL noticed of the pad reaches it as the window hands it over; other events stay queued.
void deliver() {
  SDL_JoystickUpdate();
  SDL_GameControllerUpdate();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) > 0)
    virtualPad().pad->handle(e);
}

void setAxis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_JoystickSetVirtualAxis(virtualPad().stick, axis, value);
  deliver();
}

void plug(ScenarioContext& c, const Args& a) {
  need(a, 0, 0, "pad-plug");
  VirtualPad& v = virtualPad();
  if (v.stick) throw ScenarioError("a pad is plugged in already");
  if (!v.pad) v.pad = std::make_unique<Gamepad>();
  v.index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
  if (v.index < 0) throw ScenarioError(std::string("no virtual pad: ") + SDL_GetError());
  v.stick = SDL_JoystickOpen(v.index);
  if (!v.stick) throw ScenarioError(std::string("the virtual pad does not open: ") + SDL_GetError());
  deliver();
  if (!v.pad->connected()) throw ScenarioError("the game did not take the pad");
  // Plugged in, its triggers rest let go.
  for (auto trigger : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) setAxis(trigger, -32768);
  if (v.reading == &c) return;
  v.reading = &c;
  c.beforeFrame.push_back([](float dt) {
    if (!virtualPad().stick) return;
    deliver();
    // The look axes are a frame's movement: the window lets them go after each frame.
    Input::setAxis("Mouse X", 0);
    Input::setAxis("Mouse Y", 0);
    virtualPad().pad->update(dt);
  });
}

void unplug(ScenarioContext&, const Args& a) {
  need(a, 0, 0, "pad-unplug");
  VirtualPad& v = virtualPad();
  if (!v.stick) throw ScenarioError("no pad plugged in");
  SDL_JoystickClose(v.stick);
  SDL_JoystickDetachVirtual(v.index);
  v.stick = nullptr;
  deliver();
}

Sint16 axisValue(ScenarioContext& c, const ScenarioToken& t) {
  float v = c.axis(t);
  return static_cast<Sint16>(std::lround(v * 32767));
}

bool leftOrRight(const ScenarioToken& t) {
  if (t.text != "left" && t.text != "right") throw ScenarioError("left or right, not " + t.text);
  return t.text == "left";
}

void tiltStick(ScenarioContext& c, const Args& a) {
  need(a, 3, 3, "pad-stick left|right X Y");
  plugged();
  bool left = leftOrRight(a[0]);
  setAxis(left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, axisValue(c, a[1]));
  setAxis(left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, static_cast<Sint16>(-axisValue(c, a[2])));
}

void pullTrigger(ScenarioContext& c, const Args& a) {
  need(a, 2, 2, "pad-trigger left|right VALUE");
  plugged();
  // The pad reports a trigger over its axis's whole range, let go at the bottom of it.
  float pulled = c.axis(a[1]);
  if (pulled < 0) throw ScenarioError("a trigger is pulled from 0 to 1, not " + a[1].text);
  auto value = static_cast<Sint16>(std::lround(-32768.0 + pulled * 65535.0));
  setAxis(leftOrRight(a[0]) ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT, value);
}

void pressButton(ScenarioContext&, const Args& a) {
  need(a, 1, 2, "pad-button NAME [down|up]");
  plugged();
  SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(a[0].text.c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) throw ScenarioError("no pad button " + a[0].text);
  if (a.size() > 1 && a[1].text != "down" && a[1].text != "up")
    throw ScenarioError("a button goes down or up, not " + a[1].text);
  auto set = [&](Uint8 down) {
    SDL_JoystickSetVirtualButton(virtualPad().stick, b, down);
    deliver();
  };
  if (a.size() == 1 || a[1].text == "down") set(1);
  if (a.size() == 1 || a[1].text == "up") set(0);
}

const bool registered = [] {
  ScenarioRunner::addCommand("pad-plug", plug);
  ScenarioRunner::addCommand("pad-unplug", unplug);
  ScenarioRunner::addCommand("pad-stick", tiltStick);
  ScenarioRunner::addCommand("pad-trigger", pullTrigger);
  ScenarioRunner::addCommand("pad-button", pressButton);
  return true;
}();

}  // namespace

}  // namespace dl
