#pragma once
// A highlight around an object (a car-part spot waiting for its part). The
// renderer draws an outline in `color` while it is on.
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

class Highlight : public Component {
 public:
  bool isOn = true;
  Color color{1, 0.85f, 0.2f, 1};

  void SwitchOff() { isOn = false; }
  void SwitchOn() { isOn = true; }
};

}  // namespace dl
