/*
 * Decides whether a press counts and routes it to one of two binding lists, `onClick` or
 * `onRefused`, each given this button's object as the value passed.
 */
#include "platform/ui/Button.h"

#include "platform/scenario/Recording.h"
#include "platform/ui/CanvasGroup.h"

namespace dl {

bool Button::isPressable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(object());
}

bool Button::press() {
  // Made before the check, so it spans refused presses as well as the bindings they call.
  Recording::Action pressed([&] { return "press " + Recording::quoted(object().path()); });
  if (!isPressable()) {
    // A hidden or disabled button stays silent; one that is shown but not interactable, or is held
    // back by a group, answers.
    if (isActiveAndEnabled()) Binding::callAll(onRefused, &object());
    return false;
  }
  Binding::callAll(onClick, &object());  // a binding without its own argument receives the button
  return true;
}

DL_COMPONENT(Button) {
  cls.field("interactable", &Button::interactable).field("onClick", &Button::onClick)
      .field("onRefused", &Button::onRefused).op("Press", &Button::press);
}

}  // namespace dl
