#pragma once
// A text that names keys, kept true to the player's keys: `hint` with each key the
// scene gives in braces, written into the Text on the same object with the key that
// does that work now. "{{" and "}}" are braces. The text is put together again only
// when the hint, the player's keys, the keyboard layout or the Text's own text changed.
//
//   { "type": "KeyHint", "hint": "Press {Tab} for the store." }   ->  "Press B for the store."
#include <string>

#include "platform/Component.h"
#include "platform/settings/KeyMap.h"

namespace dl {

class KeyHint : public Component {
 public:
  std::string hint;

  /// `hint` with its keys as the player has them.
  std::string shown() const;
  void onEnable() override;
  void update() override;

 private:
  std::string builtFrom_, built_;  // the hint and what it gave, with keysFor_
  KeyMap keysFor_;
  unsigned long layoutFor_ = 0;
  bool builtOnce_ = false;
};

}  // namespace dl
