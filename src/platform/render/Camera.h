#pragma once
// A view into the scene for the renderer. Every active, enabled camera draws, in
// order of depth (lowest first, so a higher one draws over it); switching the
// player's and the car's cameras is switching their objects on and off.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  /// The player's views: their field of view is the settings' instead of fieldOfView.
  bool followsSettings = false;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  int depth = 0;
  /// The layers it draws, one bit a layer (bit 8 for layer 8); -1 draws them all.
  /// The player's view leaves out the hands' layer, which the weapon camera
  /// alone draws, so what the hands hold never sinks into the world.
  int cullingMask = -1;

  /// The field of view it draws with.
  float shownFieldOfView() const;

  /// The active, enabled cameras, lowest depth first; equal depths keep scene order.
  static std::vector<Camera*> drawOrder();
};

}  // namespace dl
