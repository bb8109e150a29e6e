#pragma once
// A text that names keys, kept true to the player's keys: `hint` with each key the
// scene gives in braces, written into the Text on the same object with the key that
// does that work now. "{{" and "}}" are braces.
//
//   { "type": "KeyHint", "hint": "Press {Tab} for the store." }   ->  "Press B for the store."
#include <string>

#include "platform/Component.h"

namespace dl {

class KeyHint : public Component {
 public:
  std::string hint;

  /// `hint` with its keys as the player has them.
  std::string shown() const;
  void onEnable() override;
  void update() override;
};

}  // namespace dl
