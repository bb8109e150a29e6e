#pragma once
// A pressable widget. Pressing it calls its onClick bindings in order, but only
// while it is interactable, active and enabled, and no canvas group above it
// refuses interaction. The renderer dims a button that is not pressable. A press
// on a shown button that is not pressable calls its onRefused bindings instead, so
// the game can say why (what unlocks a level).
//
//   { "type": "Button", "onClick": [ { "target": "/Canvas/Menu", "operation": "PlayBtn" } ] }
#include <vector>

#include "platform/Component.h"
#include "platform/ui/Binding.h"

namespace dl {

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  std::vector<Binding> onRefused;

  bool isPressable() const;
  /// Returns whether the button was pressable and so called its bindings.
  bool press();
};

}  // namespace dl
