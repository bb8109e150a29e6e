/*
 * Fills the Text on the same object from the hint, naming keys by the player's bindings and
 * keyboard layout. update() calls shown() again only when something it depends on differs from the
 * last build.
 */
#include "platform/settings/KeyHint.h"

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Text.h"

namespace dl {

std::string KeyHint::shown() const {
  const KeyMap& keys = Settings::current().keys;
  std::string out;
  for (size_t i = 0; i < hint.size(); ++i) {
    char c = hint[i];
    bool doubled = i + 1 < hint.size() && hint[i + 1] == c;
    // Doubled braces are tested before a closing one is searched for, so "{{Tab}}" comes out as
    // "{Tab}" with no key looked up.
    if ((c == '{' || c == '}') && doubled) {
      out += c;
      ++i;
      continue;
    }
    size_t close = c == '{' ? hint.find('}', i) : std::string::npos;
    // An unclosed '{' or a lone '}' stays as written.
    if (close == std::string::npos) {
      out += c;
      continue;
    }
    out += KeyMap::shown(keys.keyFor(hint.substr(i + 1, close - i - 1)));
    i = close;
  }
  return out;
}

void KeyHint::onEnable() { update(); }

void KeyHint::update() {
  Text* target = object().getComponent<Text>();
  if (!target) return;
  const KeyMap& keys = Settings::current().keys;
  unsigned long layout = KeyMap::layoutRevision();
  if (builtOnce_ && hint == builtFrom_ && keys == keysFor_ && layout == layoutFor_ && target->text == built_) return;
  built_ = shown();
  builtFrom_ = hint;
  keysFor_ = keys;
  layoutFor_ = layout;
  builtOnce_ = true;
  if (target->text != built_) target->text = built_;
}

DL_COMPONENT(KeyHint) { cls.field("hint", &KeyHint::hint); }

}  // namespace dl
