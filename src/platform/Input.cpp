/*
 * Keeps the process's one input state, which setters change and queries read by name. Feeders set
 * values during a frame, and endFrame() must follow the frame's last query.
 */
#include "platform/Input.h"

namespace dl {

namespace {
Input::State& writable() {
  static Input::State s;
  return s;
}
}  // namespace

const Input::State& Input::state() { return writable(); }

float Input::axis(const std::string& name) {
  auto it = state().axes.find(name);
  return it == state().axes.end() ? 0.0f : it->second;
}

void Input::setAxis(const std::string& name, float value) { writable().axes[name] = value; }

bool Input::button(const std::string& name) { return state().held.count(name) > 0; }

bool Input::buttonDown(const std::string& name) { return state().pressed.count(name) > 0; }

void Input::setButton(const std::string& name, bool down) {
  // Tested before held changes, so repeated downs while held add no new press.
  if (down && !button(name)) writable().pressed.insert(name);
  if (down) writable().held.insert(name);
  else writable().held.erase(name);
}

void Input::endFrame() {
  writable().pressed.clear();
  // An erased axis reads as 0; other axes keep their value.
  writable().axes.erase("Mouse X");
  writable().axes.erase("Mouse Y");
}

void Input::reset() { writable() = {}; }

}  // namespace dl
