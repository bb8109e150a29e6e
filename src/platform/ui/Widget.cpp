/*
 * Finds an object's rectangle by climbing to the nearest canvas or the root, then placing each
 * widget inside the rectangle above it on the way back down.
 */
#include "platform/ui/Widget.h"

#include "platform/ui/Canvas.h"

namespace dl {

void FieldTraits<Point2>::read(Point2& v, const nlohmann::json& j, ReferenceResolver&) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) detail::wrongType(name, j);
  v = {j[0].get<float>(), j[1].get<float>()};
}

namespace {
// How far along the parent's width and height the anchor lies: 0, half or all of it.
Point2 fractions(Anchor a) {
  // The order of the anchors encodes column and row: Right is 5, so column 2 and row 1 give 1 and
  // 0.5.
  int i = static_cast<int>(a);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}
}  // namespace

Rect Widget::placeIn(const Rect& parent) const {
  if (anchor == Anchor::Stretch) return parent;
  Point2 f = fractions(anchor);
  // Scaling the leftover space lines up the same point of both rectangles. Top-right in a
  // 1280-wide parent, with width 200 and x -20, starts at 1080 - 20 = 1060.
  return {parent.x + f.x * (parent.width - size.x) + position.x,
          parent.y + f.y * (parent.height - size.y) + position.y, size.x, size.y};
}

Rect Widget::rectOf(const Object& object) {
  // Ends the climb, so a nested canvas also starts from the full area.
  if (object.getComponent<Canvas>()) return {0, 0, kCanvasWidth, kCanvasHeight};
  Rect parent = object.parent() ? rectOf(*object.parent()) : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  const Widget* w = object.getComponent<Widget>();
  return w ? w->placeIn(parent) : parent;
}

DL_COMPONENT(Widget) {
  cls.field("anchor", &Widget::anchor).field("position", &Widget::position).field("size", &Widget::size);
}

}  // namespace dl
