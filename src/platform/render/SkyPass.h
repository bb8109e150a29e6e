#pragma once
// The sky behind the world: the horizon in the camera's background colour, which
// is also the fog's, so that distant ground melts into it, deepening upwards to
// the zenith, with the sun's disc (the moon's by night) where the sun stands.
// Drawn after the opaque world, as one triangle at the far plane over the whole
// view, so it costs only the pixels that show it. Needs a current GL context.
#include "platform/Math.h"

namespace dl {

struct CameraView;

class SkyPass {
 public:
  SkyPass();
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  /// `sunDirection` is where the sunlight travels (zero when there is no sun); `sunColour` in linear light.
  void draw(const CameraView& camera, float aspect, Vec3 sunDirection, Vec3 sunColour);

 private:
  unsigned program_ = 0, vao_ = 0;
  int forward_ = -1, right_ = -1, up_ = -1, horizon_ = -1, sunDirection_ = -1, sunColour_ = -1;
};

}  // namespace dl
