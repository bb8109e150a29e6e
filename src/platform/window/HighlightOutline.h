#pragma once
// The pulsing outline round every Highlight that is on (a car part's place while the
// part is carried): the outline of its box as the view sees it, drawn over the world
// and under the interface, so a place inside the car's cabin shows through the roof
// and the doors. Its width pulses, so it reads by its beat and not by its colour alone.
// A place that something solid (a collider: the car's body, not its cabin's glass)
// hides from the view, as a wheel's place on the car's far side, is drawn thin, faint
// and steady instead, so the player sees at a glance which places lie in sight.
// The first-person kit aims by the same outline: the cross-hair anywhere on it aims at
// the place it promises, whatever lies in front.
#include <vector>

#include "platform/Math.h"
#include "platform/ui/Widget.h"

struct ImDrawList;

namespace dl {

class Engine;
class Object;
struct CameraView;

class HighlightOutline {
 public:
  static constexpr float kPulsesPerSecond = 1.2f;
  static constexpr float kHiddenThickness = 1.5f;  ///< Pixels at a 720-pixel-high view.
  static constexpr float kHiddenAlpha = 0.45f;
  static constexpr float kThinnest = 2.5f, kThickest = 5.5f;  ///< The pulse's line, at 720 pixels high.

  /// Draws the outlines seen by `camera` on a `width` × `height` pixel view, pulsing at `seconds`.
  static void draw(ImDrawList& list, const Engine& engine, const CameraView& camera, int width, int height,
                   double seconds);
  /// The outline of the object's box (its box collider's, else its renderer's size) in
  /// window pixels, corner by corner round it; empty when any of it lies behind the view.
  /// Whether any of the box's centre and corners (a little inside) can be seen from `eye`:
  /// the first collider on the way to it is the object's own, or none.
  static bool inSight(const Object& object, Vec3 eye);
  static std::vector<Point2> outlineOf(const Object& object, const CameraView& camera, int width, int height);
  /// Whether the middle of the view (the cross-hair) lies on the object's outline as drawn:
  /// inside it or on its thickest line.
  static bool coversMiddle(const Object& object, const CameraView& camera, int width, int height);
  /// How far `eye` is from the nearest point of the outlined box.
  static float distanceTo(const Object& object, Vec3 eye);
};

}  // namespace dl
