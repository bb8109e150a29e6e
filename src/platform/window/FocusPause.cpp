#include "platform/window/FocusPause.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/window/PlayerControls.h"

namespace dl {

void FocusPause::windowLostFocus() {
  if (!Engine::exists() || PlayerControls::held()) return;  // already paused, or a panel holds the game
  std::vector<FocusPause*> pauses;
  Engine::current().forEachComponent([&](Component& c) {
    if (auto* p = dynamic_cast<FocusPause*>(&c); p && p->enabled()) pauses.push_back(p);
  });
  for (FocusPause* p : pauses)
    if (p->button) p->button->press();
}

DL_COMPONENT(FocusPause) { cls.field("button", &FocusPause::button); }

}  // namespace dl
