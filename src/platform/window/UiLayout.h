#pragma once
// Where the user interface lies on screen, for drawing and for the pointer alike.
//
// Widgets are placed on a canvas of reference pixels that is 1280 × 720 at the
// window's 16:9 shape; a wider or taller window gets a wider or taller canvas, so
// widgets anchored to an edge stay on that edge. Canvases are visited in their
// sort order, each subtree depth first: what is visited later lies on top. The
// HUD of every canvas comes first, then the overlays (the panels that dim or cover
// the view) of every canvas, so an overlay lies on top of all the HUD.
#include <functional>
#include <vector>

#include "platform/ui/Widget.h"

namespace dl {

class Component;
class Object;
class Overlay;

enum class UiLayer { Hud, Overlays };

/// What a pointer press lands on: the topmost widget that takes the pointer, and
/// the button or input field that handles it (null when it lands on a plain
/// picture or panel, which swallows it).
struct PointerHit {
  Object* widget = nullptr;
  Component* handler = nullptr;
};

class UiLayout {
 public:
  static Point2 canvasSize();
  static void setCanvasSize(Point2 size);
  /// The canvas for a window of `width` × `height` pixels, with the interface drawn at
  /// `interfaceScale` times its usual size (a smaller canvas on the same window).
  static Point2 canvasFor(int width, int height, float interfaceScale = 1);

  /// Every shown object of every shown canvas with its rectangle, bottom first.
  static void visit(const std::function<void(Object&, const Rect&)>& f);
  /// The shown objects of one layer, bottom first.
  static void visit(UiLayer layer, const std::function<void(Object&, const Rect&)>& f);
  /// The overlays shown, bottom first.
  static std::vector<Overlay*> openOverlays();
  /// The topmost shown overlay that holds the controls, or null.
  static Overlay* holdingOverlay();
  /// The object's rectangle on the current canvas.
  static Rect rectOf(const Object& object);
  static PointerHit hitTest(Point2 point);
  /// Whether pointer presses stop at this object: an enabled button, input field,
  /// or visible picture or colour, with no canvas group above it letting presses through.
  static bool takesPointer(const Object& object);
  /// The enabled button or input field on the object or its nearest ancestor within its canvas.
  static Component* handlerOf(Object& object);
};

}  // namespace dl
