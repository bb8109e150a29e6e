#pragma once
// When an on-screen control shows. Touch controls (a stick, pedals, arrows, fire and
// use buttons) are for a touch screen: they show only once touch input has been used,
// or always or never as the touch-controls setting asks. Controls for walking show only on foot, those
// for driving only in the car. A control that does not show is neither drawn nor
// pressed, and its children with it; its object stays as the game switched it.
//
//   { "type": "ControlVisibility", "touchOnly": true, "onFootOnly": true }
#include <string>

#include "platform/Component.h"

namespace dl {

class ControlVisibility : public Component {
 public:
  bool touchOnly = false;
  bool onFootOnly = false;
  bool inCarOnly = false;

  bool shows() const;
  /// Touch input has been used: in the automatic setting touch controls show from now on.
  static void setTouchInUse(bool inUse);
  static bool touchInUse();
  /// Whether touch controls show now, by the setting and the use of touch.
  static bool touchShown();
};

}  // namespace dl
