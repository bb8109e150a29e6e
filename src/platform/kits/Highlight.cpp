/*
 * Registers the highlight's state and its two switches under the names that data and messages use.
 */
#include "platform/kits/Highlight.h"

#include "platform/Registration.h"

namespace dl {

DL_COMPONENT(Highlight) {
  cls.field("isOn", &Highlight::isOn)
      .field("color", &Highlight::color)
      .op("SwitchOff", &Highlight::SwitchOff)
      .op("SwitchOn", &Highlight::SwitchOn);
}

}  // namespace dl
