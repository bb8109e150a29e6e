/*
 * Lets one row at a time wait for a key press and gives that key to the row's binding. Listen()
 * stores the row in a shared reference, takeKey() clears it and saves an accepted key, and
 * update() shows the result and marks clashes. A refusal message stays until the next Listen().
 */
#include "platform/settings/KeyRebind.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/settings/Settings.h"

namespace dl {

namespace {
Ref<KeyRebind>& listener() {
  static Ref<KeyRebind> row;
  return row;
}

std::string& refused() {
  static std::string text;
  return text;
}

constexpr const char* kWaitingText = "Press a key";
}  // namespace

void KeyRebind::Listen() {
  listener().reset(this);
  refused().clear();
  update();
}

bool KeyRebind::listening() const { return listener().get() == this; }

KeyRebind* KeyRebind::waiting() {
  KeyRebind* row = listener().get();
  return row && row->isActiveAndEnabled() ? row : nullptr;
}

const std::string& KeyRebind::refusal() { return refused(); }

bool KeyRebind::takeKey(const std::string& pressed) {
  KeyRebind* row = waiting();
  if (!row) return false;
  // Clearing the listener first lets the update() below show a key name instead of the waiting
  // text.
  listener().reset();
  if (KeyMap::sameKey(pressed, "Escape")) return true;
  // Changes go to a copy, so a refused key leaves the current settings as they were.
  Settings changed = Settings::current();
  if (changed.keys.rebind(row->key, pressed)) Settings::save(changed);
  else refused() = pressed + " stays with the game: choose another key for " + row->label + ".";
  row->update();
  return true;
}

std::vector<KeyRebind*> KeyRebind::all() {
  std::vector<KeyRebind*> out;
  Engine::current().forEachComponent([&](Component& c) {
    if (auto* row = dynamic_cast<KeyRebind*>(&c)) out.push_back(row);
  });
  return out;
}

std::vector<KeyRebind*> KeyRebind::conflicts() const {
  const KeyMap& keys = Settings::current().keys;
  std::string mine = keys.keyFor(key);
  std::vector<KeyRebind*> out;
  // Rows with the same scene key share one binding and do not clash. With Tab moved to B, a row
  // for B still on its own key does.
  for (KeyRebind* other : all())
    if (other != this && !KeyMap::sameKey(other->key, key) && KeyMap::sameKey(keys.keyFor(other->key), mine))
      out.push_back(other);
  return out;
}

void KeyRebind::update() {
  std::string shown = listening() ? kWaitingText : KeyMap::shown(Settings::current().keys.keyFor(key));
  if (keyText && keyText->text != shown) keyText->text = shown;
  bool clash = !conflicts().empty();
  if (conflictMark && conflictMark->activeSelf() != clash) conflictMark->setActive(clash);
}

void KeyRebind::onDisable() {
  // Otherwise the row would still be waiting when enabled again.
  if (listening()) listener().reset();
}

DL_COMPONENT(KeyRebind) {
  cls.field("key", &KeyRebind::key)
      .field("label", &KeyRebind::label)
      .field("keyText", &KeyRebind::keyText)
      .field("conflictMark", &KeyRebind::conflictMark)
      .op("Listen", &KeyRebind::Listen);
}

}  // namespace dl
