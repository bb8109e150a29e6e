#pragma once
// The pulsing outline round every Highlight that is on (a car part's place while the
// part is carried): the outline of its box as the view sees it, drawn over the world
// and under the interface, so a place inside the car's cabin shows through the roof
// and the doors. Its width pulses, so it reads by its beat and not by its colour alone.
#include <vector>

#include "platform/ui/Widget.h"

struct ImDrawList;

namespace dl {

class Engine;
class Object;
struct CameraView;

class HighlightOutline {
 public:
  static constexpr float kPulsesPerSecond = 1.2f;

  /// Draws the outlines seen by `camera` on a `width` × `height` pixel view, pulsing at `seconds`.
  static void draw(ImDrawList& list, const Engine& engine, const CameraView& camera, int width, int height,
                   double seconds);
  /// The outline of the object's box (its box collider's, else its renderer's size) in
  /// window pixels, corner by corner round it; empty when any of it lies behind the view.
  static std::vector<Point2> outlineOf(const Object& object, const CameraView& camera, int width, int height);
};

}  // namespace dl
