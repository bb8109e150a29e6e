/*
 * Keeps one process-wide input state that setters change and queries read. Held buttons last until
 * released, while press marks and mouse deltas last until endFrame().
 */
#include "platform/Input.h"

#include <map>
#include <set>

namespace dl {

namespace {
struct State {
  std::map<std::string, float> axes;
  std::set<std::string> held, pressed;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

float Input::axis(const std::string& name) {
  auto it = state().axes.find(name);
  return it == state().axes.end() ? 0.0f : it->second;
}

void Input::setAxis(const std::string& name, float value) { state().axes[name] = value; }

bool Input::button(const std::string& name) { return state().held.count(name) > 0; }

bool Input::buttonDown(const std::string& name) { return state().pressed.count(name) > 0; }

void Input::setButton(const std::string& name, bool down) {
  // This must test the held set before the insert below, so repeated downs add no new mark. A
  // press released within the same frame still keeps its mark.
  if (down && !button(name)) state().pressed.insert(name);
  if (down) state().held.insert(name);
  else state().held.erase(name);
}

void Input::endFrame() {
  state().pressed.clear();
  state().axes.erase("Mouse X");
  state().axes.erase("Mouse Y");
}

void Input::reset() { state() = {}; }

}  // namespace dl
