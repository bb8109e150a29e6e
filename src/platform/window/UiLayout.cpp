#include "platform/window/UiLayout.h"

#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ControlVisibility.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Overlay.h"

namespace dl {

namespace {

Point2& currentCanvas() {
  static Point2 size{Widget::kCanvasWidth, Widget::kCanvasHeight};
  return size;
}

Rect fullCanvas() { return {0, 0, currentCanvas().x, currentCanvas().y}; }

Rect place(const Object& object, const Rect& parent) {
  // A canvas fills the screen even when nested; an object without a widget passes its parent's
  // rectangle on to its children.
  if (object.getComponent<Canvas>()) return fullCanvas();
  const Widget* w = object.getComponent<Widget>();
  return w ? w->placeIn(parent) : parent;
}

bool shown(const Object& object) {
  if (!object.activeSelf()) return false;
  const ControlVisibility* v = object.getComponent<ControlVisibility>();
  return !v || v->shows();
}

bool isOverlay(const Object& object) {
  const Overlay* o = object.getComponent<Overlay>();
  return o && o->enabled();
}

// The HUD layer stops at an overlay; the overlay layer passes the HUD by to find them.
void visitTree(Object& object, const Rect& parent, UiLayer layer, bool inOverlay,
               const std::function<void(Object&, const Rect&)>& f) {
  if (!shown(object)) return;
  inOverlay = inOverlay || isOverlay(object);
  if (inOverlay && layer == UiLayer::Hud) return;
  Rect rect = place(object, parent);
  if (inOverlay == (layer == UiLayer::Overlays)) f(object, rect);
  for (size_t i = 0; i < object.childCount(); ++i) visitTree(*object.child(i), rect, layer, inOverlay, f);
}

// The right and bottom edges are left out, so widgets that touch do not both claim the border.
bool contains(const Rect& r, Point2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height; }

}  // namespace

Component* UiLayout::handlerOf(Object& widget) {
  for (Object* o = &widget; o; o = o->parent()) {
    // The nearest enabled handler wins, so a press on a button's label reaches the button. The
    // search ends at the canvas, after looking at the canvas itself.
    for (auto& c : o->components())
      if (c->enabled() && (dynamic_cast<Button*>(c.get()) || dynamic_cast<InputField*>(c.get()))) return c.get();
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

Point2 UiLayout::canvasSize() { return currentCanvas(); }
void UiLayout::setCanvasSize(Point2 size) { currentCanvas() = size; }

Point2 UiLayout::canvasFor(int width, int height, float interfaceScale) {
  float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
  constexpr float kReference = Widget::kCanvasWidth / Widget::kCanvasHeight;
  float scale = interfaceScale > 0 ? interfaceScale : 1;
  if (aspect >= kReference) return {Widget::kCanvasHeight * aspect / scale, Widget::kCanvasHeight / scale};
  return {Widget::kCanvasWidth / scale, Widget::kCanvasWidth / aspect / scale};
}

void UiLayout::visit(const std::function<void(Object&, const Rect&)>& f) {
  visit(UiLayer::Hud, f);
  visit(UiLayer::Overlays, f);
}

void UiLayout::visit(UiLayer layer, const std::function<void(Object&, const Rect&)>& f) {
  for (Canvas* canvas : Canvas::drawOrder()) visitTree(canvas->object(), fullCanvas(), layer, false, f);
}

std::vector<Overlay*> UiLayout::openOverlays() {
  std::vector<Overlay*> out;
  visit(UiLayer::Overlays, [&](Object& o, const Rect&) {
    if (Overlay* overlay = o.getComponent<Overlay>(); overlay && overlay->enabled()) out.push_back(overlay);
  });
  return out;
}

Overlay* UiLayout::holdingOverlay() {
  Overlay* top = nullptr;
  for (Overlay* o : openOverlays())
    if (o->holdsControls) top = o;
  return top;
}

Rect UiLayout::rectOf(const Object& object) {
  // Climbs to the root first and does not ask whether the objects are active.
  return place(object, object.parent() ? rectOf(*object.parent()) : fullCanvas());
}

bool UiLayout::takesPointer(const Object& object) {
  if (!CanvasGroup::blocksRaycastsAt(object)) return false;
  for (auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (dynamic_cast<Button*>(c.get()) || dynamic_cast<InputField*>(c.get())) return true;
    // An image at alpha 0.5 in a group at 0.001 comes to 0.0005 and lets the pointer through.
    if (auto* image = dynamic_cast<Image*>(c.get()); image && image->color.a * CanvasGroup::alphaOf(object) > 0.001f)
      return true;
  }
  return false;
}

PointerHit UiLayout::hitTest(Point2 point) {
  Object* top = nullptr;
  visit([&](Object& o, const Rect& r) {
    // Later visits overwrite earlier ones, so children win over their parents.
    if (contains(r, point) && takesPointer(o)) top = &o;
  });
  // The handler may be null while the object is set, as when a plain image covers a button.
  return top ? PointerHit{top, handlerOf(*top)} : PointerHit{};
}

}  // namespace dl
