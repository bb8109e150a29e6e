/*
 * Keeps one pointer state for the whole program: the handler being pressed and the field being
 * edited. A press records the handler under it, and the release acts only if it finds the same one
 * again.
 */
#include "platform/window/Pointer.h"

#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace dl {

namespace {
struct State {
  Ref<Component> held;
  Ref<InputField> focused;
};
State& state() {
  static State s;
  return s;
}

void activate(Component& handler) {
  if (auto* button = dynamic_cast<Button*>(&handler)) {
    button->press();
  } else if (auto* field = dynamic_cast<InputField*>(&handler); field && field->isEditable()) {
    state().focused = field;
  }
}
}  // namespace

void Pointer::down(Point2 point) {
  PointerHit hit = UiLayout::hitTest(point);
  // Pressing the focused field again keeps its edit going.
  if (state().focused && state().focused.get() != hit.handler) endEdit();
  state().held = hit.handler;
}

bool Pointer::up(Point2 point) {
  Component* held = state().held.get();
  state().held = nullptr;
  // Handlers are compared, not widgets, so a press may move between two children of one button and
  // still click.
  if (!held || UiLayout::hitTest(point).handler != held) return false;
  activate(*held);
  return true;
}

PointerHit Pointer::click(Point2 point) {
  PointerHit hit = UiLayout::hitTest(point);
  down(point);
  up(point);
  return hit;
}

Component* Pointer::held() { return state().held.get(); }

InputField* Pointer::focusedField() { return state().focused.get(); }

void Pointer::endEdit() {
  Ref<InputField> field = state().focused;
  // Cleared before the field is told, so code run by endEdit finds no focus and a nested call does
  // nothing.
  state().focused = nullptr;
  if (field) field->endEdit();
}

}  // namespace dl
