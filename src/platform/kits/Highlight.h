#pragma once
// A highlight around an object (a car-part spot waiting for its part). The
// window draws a pulsing outline in `color` round it while it is on and its
// object is shown (HighlightOutline).
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

class Highlight : public Component {
 public:
  bool isOn = true;
  Color color{0.25f, 1, 0.35f, 1};

  void SwitchOff() { isOn = false; }
  void SwitchOn() { isOn = true; }
};

}  // namespace dl
