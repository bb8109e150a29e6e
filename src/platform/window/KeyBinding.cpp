#include "platform/window/KeyBinding.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/Store.h"
#include "platform/scenario/Recording.h"
#include "platform/settings/KeyRebind.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Overlay.h"
#include "platform/window/PanelFocus.h"
#include "platform/window/UiLayout.h"

namespace dl {

bool KeyBinding::fire() {
  if (!requiredKey.empty() && Engine::current().store().getInt(requiredKey, 0) != 1) {
    Binding::callAll(onMissing);
    return !onMissing.empty();
  }
  bool pressed = button && button->press();
  Binding::callAll(onPress);
  return pressed || !onPress.empty();
}

// Escape closes the topmost open panel that can be closed; over one that holds the
// controls or waits for its own buttons (game over) and cannot be closed it does
// nothing; with none it goes to the bindings.
bool KeyBinding::escapeTakenByPanel() {
  std::vector<Overlay*> open = UiLayout::openOverlays();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if ((*it)->closeButton) {
      (*it)->closeButton->press();
      return true;
    }
    if ((*it)->holdsControls || PanelFocus::asks(**it)) return true;
  }
  return false;
}

KeyBinding::Outcome KeyBinding::press(const std::string& key) {
  Recording::Action pressed([&] { return "key " + Recording::quoted(key); });
  if (KeyRebind::takeKey(key)) return {1, false};
  if (KeyMap::sameKey(key, "Escape") && escapeTakenByPanel()) return {};
  const KeyMap& keys = Settings::current().keys;
  return fireWhere([&](const KeyBinding& b) { return keys.pressedFor(b.key, key); });
}

KeyBinding::Outcome KeyBinding::pressAs(const std::string& sceneKey) {
  Recording::Action pressed([&] { return "scene-key " + Recording::quoted(sceneKey); });
  return fireWhere([&](const KeyBinding& b) { return KeyMap::sameKey(b.key, sceneKey); });
}

KeyBinding::Outcome KeyBinding::fireWhere(const std::function<bool(const KeyBinding&)>& matches) {
  Outcome out;
  // Collected first: a binding's call may switch other bindings on or off.
  std::vector<Ref<KeyBinding>> matching;
  Overlay* holding = UiLayout::holdingOverlay();
  // A shortcut to a button that a panel waiting for a click covers is not taken.
  for (KeyBinding* b : all())
    if (matches(*b) && (!holding || b->object().isDescendantOf(&holding->object())) &&
        !(b->button && PanelFocus::covered(b->button->object(), b->overPanels)))
      matching.emplace_back(b);
  for (auto& b : matching)
    if (b && b->isActiveAndEnabled() && b->fire()) {
      ++out.fired;
      out.freesPointer = out.freesPointer || b->freesPointer;
    }
  return out;
}

std::vector<KeyBinding*> KeyBinding::all(bool includeInactive) {
  std::vector<KeyBinding*> out;
  Engine::current().forEachComponent([&](Component& c) {
    if (auto* b = dynamic_cast<KeyBinding*>(&c)) out.push_back(b);
  }, includeInactive);
  return out;
}

DL_COMPONENT(KeyBinding) {
  cls.field("key", &KeyBinding::key)
      .field("label", &KeyBinding::label)
      .field("button", &KeyBinding::button)
      .field("onPress", &KeyBinding::onPress)
      .field("freesPointer", &KeyBinding::freesPointer)
      .field("overPanels", &KeyBinding::overPanels)
      .field("requiredKey", &KeyBinding::requiredKey)
      .field("onMissing", &KeyBinding::onMissing)
      .op("Fire", &KeyBinding::fire);
}

}  // namespace dl
