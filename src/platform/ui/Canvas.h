#pragma once
// The root of a user-interface tree, drawn over the 3D view on the 1280 × 720
// reference canvas. Canvases with a higher sortOrder draw on top, so overlays such
// as the loading screen, alerts and full-screen ads give themselves a high one.
#include <vector>

#include "platform/Component.h"

namespace dl {

class Canvas : public Component {
 public:
  int sortOrder = 0;

  /// The active canvases that are not inside another canvas, bottom first; equal
  /// sort orders keep scene order. A canvas inside another draws with it.
  static std::vector<Canvas*> drawOrder();
};

}  // namespace dl
