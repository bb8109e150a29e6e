#include "platform/window/PlayerControls.h"

#include "platform/Engine.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/FirstPersonHost.h"
#include "platform/physics/VehicleController.h"
#include "platform/window/UiLayout.h"

namespace dl {

FirstPersonController* PlayerControls::player() {
  return Engine::current().findObjectOfType<FirstPersonController>();
}

VehicleController* PlayerControls::car() { return Engine::current().findObjectOfType<VehicleController>(); }

bool PlayerControls::inCar() {
  FirstPersonController* p = player();
  return FirstPersonHost::playerInCar() || (p && p->inCar());
}

bool PlayerControls::held() { return UiLayout::holdingOverlay() != nullptr; }

}  // namespace dl
