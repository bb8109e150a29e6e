/*
 * Works out on request whether a control shows, from its own flags, the touch setting and whether
 * the player is in the car.
 */
#include "platform/ui/ControlVisibility.h"

#include "platform/Registration.h"
#include "platform/fps/FirstPersonHost.h"
#include "platform/settings/Settings.h"

namespace dl {

namespace {
// One flag for all controls, false until setTouchInUse changes it; being static, it outlives any
// single component.
bool& touch() {
  static bool inUse = false;
  return inUse;
}
}  // namespace

bool ControlVisibility::shows() const {
  // A disabled component lifts its restrictions rather than hiding the control.
  if (!enabled()) return true;
  if (touchOnly && !touchShown()) return false;
  bool inCar = FirstPersonHost::playerInCar();
  // With neither flag set both tests pass; with both set the control shows neither on foot nor in
  // the car.
  return !(onFootOnly && inCar) && !(inCarOnly && !inCar);
}

void ControlVisibility::setTouchInUse(bool inUse) { touch() = inUse; }
bool ControlVisibility::touchInUse() { return touch(); }

bool ControlVisibility::touchShown() {
  switch (Settings::current().touchControls) {
    case TouchControls::On: return true;
    case TouchControls::Off: return false;
    case TouchControls::Automatic: break;
  }
  return touchInUse();
}

DL_COMPONENT(ControlVisibility) {
  cls.field("touchOnly", &ControlVisibility::touchOnly)
      .field("onFootOnly", &ControlVisibility::onFootOnly)
      .field("inCarOnly", &ControlVisibility::inCarOnly);
}

}  // namespace dl
