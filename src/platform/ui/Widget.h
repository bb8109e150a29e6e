#pragma once
// Where a user-interface widget sits on the 1280 × 720 reference canvas, which the
// renderer scales to the window. Pixels, origin at the top left, y grows downwards.
//
//   { "type": "Widget", "anchor": "top-right", "position": [-20, 20], "size": [200, 40] }
//
// The anchor names both the point of the parent's rectangle that the widget hangs
// from and the widget's own point that sits there: "top-right" puts the widget's
// top-right corner on its parent's top-right corner, then moves it by `position`.
// "stretch" fills the parent and ignores position and size. An object without a
// Widget fills its parent's rectangle; an object with a Canvas is the whole canvas.
#include <array>

#include "platform/Component.h"
#include "platform/FieldTypes.h"

namespace dl {

/// In rows of three from the top, then stretch; Widget::placeIn relies on the order.
enum class Anchor { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight, Stretch };
inline constexpr std::array kAnchorNames{"top-left", "top",   "top-right",    "left",   "centre",
                                         "right",    "bottom-left", "bottom", "bottom-right", "stretch"};
template <>
struct FieldTraits<Anchor> : NamedEnumTraits<Anchor, kAnchorNames> {};

/// Two pixel values, written [x, y] in scene data.
struct Point2 {
  float x = 0, y = 0;
  bool operator==(const Point2&) const = default;
};

template <>
struct FieldTraits<Point2> {
  static constexpr const char* name = "point [x, y]";
  static void read(Point2& v, const nlohmann::json& j, ReferenceResolver&);
  static nlohmann::json write(const Point2& v) { return {v.x, v.y}; }
  static void copy(Point2& to, const Point2& from, const CopyMap&) { to = from; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

class Widget : public Component {
 public:
  static constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

  Anchor anchor = Anchor::Centre;
  Point2 position;
  Point2 size{100, 100};

  /// This widget's rectangle inside its parent's.
  Rect placeIn(const Rect& parent) const;
  /// The rectangle on the reference canvas that an object's widgets draw into.
  static Rect rectOf(const Object& object);
};

}  // namespace dl
