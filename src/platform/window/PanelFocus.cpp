/*
 * Works out which button a press without a mouse should reach, and which objects an open panel
 * shuts off. A panel counts as asking while it shows a pressable button, and the topmost such
 * panel goes first. Presses end as a pointer click at the button's centre, so they take the same
 * route as a mouse click.
 */
#include "platform/window/PanelFocus.h"

#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Overlay.h"
#include "platform/window/Pointer.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

Point2 centreOf(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

bool within(const Object& inner, const Object& outer) { return &inner == &outer || inner.isDescendantOf(&outer); }

}  // namespace

bool PanelFocus::asks(const Overlay& overlay) {
  bool found = false;
  UiLayout::visit(UiLayer::Overlays, [&](Object& o, const Rect&) {
    // The visit runs on after a match, so found must guard against a later object overwriting it.
    if (found || !within(o, overlay.object())) return;
    const Button* b = o.getComponent<Button>();
    found = b && b->isPressable();
  });
  return found;
}

bool PanelFocus::pressableAt(Object& object, const Rect& rect) {
  Component* handler = UiLayout::handlerOf(object);
  // The object must handle its own clicks, not leave them to an ancestor, and nothing else may
  // take a click at its centre.
  return handler && &handler->object() == &object && UiLayout::hitTest(centreOf(rect)).handler == handler;
}

Overlay* PanelFocus::askingPanel() {
  std::vector<Overlay*> open = UiLayout::openOverlays();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (asks(**it)) return *it;
  return nullptr;
}

Object* PanelFocus::buttonToPress(Component* focused) {
  Overlay* panel = askingPanel();
  if (!panel) return nullptr;
  // Focus inside the panel wins; focus elsewhere is ignored in favour of the panel's first
  // pressable button.
  if (focused && within(focused->object(), panel->object())) return &focused->object();
  Object* first = nullptr;
  UiLayout::visit(UiLayer::Overlays, [&](Object& o, const Rect& rect) {
    if (!first && within(o, panel->object()) && o.getComponent<Button>() && pressableAt(o, rect)) first = &o;
  });
  return first;
}

bool PanelFocus::pressFocused(Component* focused) {
  Object* button = buttonToPress(focused);
  if (!button) return false;
  Pointer::click(centreOf(UiLayout::rectOf(*button)));
  return true;
}

bool PanelFocus::pressOnScreen(Component* focused) {
  Object* button = nullptr;
  if (focused && pressableAt(focused->object(), UiLayout::rectOf(focused->object()))) button = &focused->object();
  UiLayout::visit([&](Object& o, const Rect& rect) {
    if (!button && o.getComponent<Button>() && pressableAt(o, rect)) button = &o;
  });
  if (!button) return false;
  Pointer::click(centreOf(UiLayout::rectOf(*button)));
  return true;
}

bool PanelFocus::covered(const Object& object, bool unlessClosable) {
  if (!unlessClosable) {
    Overlay* panel = askingPanel();
    return panel && !within(object, panel->object());
  }
  // Each open panel is checked here, not just the topmost. One with a close button is passed over
  // unless it holds the keys, so a closable store does not cover the object but a game-over panel
  // without a close button does.
  for (Overlay* o : UiLayout::openOverlays())
    if ((!o->closeButton || o->holdsKeys) && !within(object, o->object()) && asks(*o)) return true;
  return false;
}

}  // namespace dl
