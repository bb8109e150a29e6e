/*
 * Turns a key name into the shortcuts bound to it. A press first gathers the matching components
 * of the running engine, then fires those that are still active and enabled. The outcome reports
 * how many answered and whether the pointer should be freed.
 */
#include "platform/window/KeyBinding.h"

#include <algorithm>
#include <cctype>

#include "platform/Engine.h"
#include "platform/Registration.h"

namespace dl {

namespace {
bool sameKey(const std::string& a, const std::string& b) {
  // Both ranges are given with their ends, so the lengths must agree as well: "f" matches "F" but
  // not "F1".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}
}  // namespace

bool KeyBinding::fire() {
  bool pressed = button && button->press();
  // Runs even when the button refused the press.
  Binding::callAll(onPress);
  return pressed || !onPress.empty();
}

KeyBinding::Outcome KeyBinding::press(const std::string& key) {
  Outcome out;
  // Collected first: a binding's call may switch other bindings on or off.
  std::vector<Ref<KeyBinding>> matching;
  for (KeyBinding* b : all())
    if (sameKey(b->key, key)) matching.emplace_back(b);
  for (auto& b : matching)
    if (b && b->isActiveAndEnabled() && b->fire()) {
      ++out.fired;
      // One fired binding that asks for the pointer is enough.
      out.freesPointer = out.freesPointer || b->freesPointer;
    }
  return out;
}

std::vector<KeyBinding*> KeyBinding::all(bool includeInactive) {
  std::vector<KeyBinding*> out;
  Engine::current().forEachComponent([&](Component& c) {
    if (auto* b = dynamic_cast<KeyBinding*>(&c)) out.push_back(b);
  }, includeInactive);
  return out;
}

DL_COMPONENT(KeyBinding) {
  cls.field("key", &KeyBinding::key)
      .field("label", &KeyBinding::label)
      .field("button", &KeyBinding::button)
      .field("onPress", &KeyBinding::onPress)
      .field("freesPointer", &KeyBinding::freesPointer)
      .op("Fire", &KeyBinding::fire);
}

}  // namespace dl
