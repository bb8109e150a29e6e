#pragma once
// A highlight around an object (a car-part spot waiting for its part). The
// window draws a pulsing outline in `color` round it while it is on and its
// object is shown (HighlightOutline).
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace dl {

class Engine;

class Highlight : public Component {
 public:
  bool isOn = true;
  Color color{0.25f, 1, 0.35f, 1};

  void SwitchOff() { isOn = false; }
  void SwitchOn() { isOn = true; }

  /// The live highlights in scene order, on or off, gathered again only when the live
  /// set changed: the outline and the aim look at them every frame.
  static const std::vector<Ref<Highlight>>& live(const Engine& engine);
};

}  // namespace dl
