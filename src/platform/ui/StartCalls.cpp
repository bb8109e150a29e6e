/*
 * Uses the first update to run the bindings, then does nothing on later frames.
 */
#include "platform/ui/StartCalls.h"

#include "platform/Registration.h"

namespace dl {

void StartCalls::update() {
  if (called_) return;
  // Set before the calls, so a binding that leads back here cannot start them again.
  called_ = true;
  Binding::callAll(calls);
}

DL_COMPONENT(StartCalls) { cls.field("calls", &StartCalls::calls); }

}  // namespace dl
