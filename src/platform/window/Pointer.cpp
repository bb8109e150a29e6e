#include "platform/window/Pointer.h"

#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/scenario/Recording.h"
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
std::string at(const char* what, Point2 point) {
  return std::string(what) + " " + Recording::number(point.x) + " " + Recording::number(point.y);
}

// Drops the last whole character, however many bytes it takes.
std::string withoutLastCharacter(std::string s) {
  while (!s.empty()) {
    bool continuation = (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80;
    s.pop_back();
    if (!continuation) break;
  }
  return s;
}
}  // namespace

void Pointer::down(Point2 point) {
  Recording::Action pressed([&] { return at("pointer-down", point); });
  PointerHit hit = UiLayout::hitTest(point);
  if (state().focused && state().focused.get() != hit.handler) endEdit();
  state().held = hit.handler;
}

bool Pointer::up(Point2 point) {
  Recording::Action released([&] { return at("pointer-up", point); });
  Component* held = state().held.get();
  state().held = nullptr;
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

void Pointer::type(const std::string& typed) {
  InputField* field = focusedField();
  if (!field) return;
  Recording::Action typing([&] { return "type " + Recording::quoted(typed); });
  field->type(typed);
}

void Pointer::erase() {
  InputField* field = focusedField();
  if (!field || !field->isEditable()) return;
  Recording::Action erasing([] { return std::string("erase"); });
  field->setText(withoutLastCharacter(field->text));
}

void Pointer::endEdit() {
  if (!state().focused) return;
  Recording::Action ended([] { return std::string("end-edit"); });
  Ref<InputField> field = state().focused;
  state().focused = nullptr;
  if (field) field->endEdit();
}

}  // namespace dl
