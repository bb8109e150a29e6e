#include "platform/window/KeyBinding.h"

#include <algorithm>
#include <cctype>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/Store.h"
#include "platform/scenario/Recording.h"
#include "platform/ui/Overlay.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {
bool sameKey(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}
}  // namespace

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
// controls and cannot be closed it does nothing; with none it goes to the bindings.
bool KeyBinding::escapeTakenByPanel() {
  std::vector<Overlay*> open = UiLayout::openOverlays();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if ((*it)->closeButton) {
      (*it)->closeButton->press();
      return true;
    }
    if ((*it)->holdsControls) return true;
  }
  return false;
}

KeyBinding::Outcome KeyBinding::press(const std::string& key) {
  Recording::Action pressed([&] { return "key " + Recording::quoted(key); });
  Outcome out;
  if (sameKey(key, "Escape") && escapeTakenByPanel()) return out;
  // Collected first: a binding's call may switch other bindings on or off.
  std::vector<Ref<KeyBinding>> matching;
  Overlay* holding = UiLayout::holdingOverlay();
  for (KeyBinding* b : all())
    if (sameKey(b->key, key) && (!holding || b->object().isDescendantOf(&holding->object()))) matching.emplace_back(b);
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
      .field("requiredKey", &KeyBinding::requiredKey)
      .field("onMissing", &KeyBinding::onMissing)
      .op("Fire", &KeyBinding::fire);
}

}  // namespace dl
