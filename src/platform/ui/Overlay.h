#pragma once
// A panel that dims or covers the view: a pop-up, the store, the pause, game over,
// a loading, alert or ad canvas. However its canvas is ordered, it draws above the
// HUD of every canvas (overlays among themselves keep canvas and scene order), so
// nothing of the HUD ever shows over a dimmer; its pictures take the pointer as any
// widget's do, so a click within it never reaches the HUD beneath.
//
//   { "type": "Overlay", "closeButton": "/HUD/StorePanel/CloseBtn" }
//   { "type": "Overlay", "closeButton": "/HUD/PausePanel/ResumeBtn", "holdsControls": true }
//
// Escape presses the closeButton of the topmost open overlay. While an open overlay
// holds the controls, the player's and the car's controls do nothing and only the
// key bindings inside that overlay act. One that holds the keys lets no key binding
// outside it act, not even one made to work over panels that can be closed (a pause
// opened behind a tutorial would hold the game once the tutorials close).
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Button.h"

namespace dl {

class Overlay : public Component {
 public:
  Ref<Button> closeButton;
  bool holdsControls = false;
  bool holdsKeys = false;
};

}  // namespace dl
