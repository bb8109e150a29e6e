#include "platform/window/FocusPause.h"

#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/ui/Overlay.h"
#include "platform/window/PanelFocus.h"
#include "platform/window/PlayerControls.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

// The panel the help's pause opened, while it is still the help's to close.
Ref<Overlay> helpPause;

// Returns whether a pause button was pressed and a panel now holds the game.
bool pause() {
  if (!Engine::exists() || PlayerControls::held()) return false;  // already paused, or a panel holds the game
  std::vector<FocusPause*> pauses;
  Engine::current().forEachComponent([&](Component& c) {
    if (auto* p = dynamic_cast<FocusPause*>(&c); p && p->enabled()) pauses.push_back(p);
  });
  for (FocusPause* p : pauses)
    if (p->button) p->button->press();
  return PlayerControls::held();
}

}  // namespace

void FocusPause::windowLostFocus() {
  pause();
  helpPause = nullptr;  // a pause for another window stays until the player resumes
}

void FocusPause::helpOpened() { helpPause = pause() ? UiLayout::holdingOverlay() : nullptr; }

// A panel the help opened over the pause (the tutorials shown again) keeps the game
// paused: the player reads it, then resumes.
void FocusPause::helpClosed() {
  Overlay* paused = std::exchange(helpPause, nullptr).get();
  if (paused && PanelFocus::askingPanel() == paused && paused->closeButton) paused->closeButton->press();
}

DL_COMPONENT(FocusPause) { cls.field("button", &FocusPause::button); }

}  // namespace dl
