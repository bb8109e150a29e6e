#pragma once
// The sun's shadow map: a square of depth seen from the sun, laid over the
// ground round the viewer and moved in whole texels as the viewer goes, so that
// shadow edges stand still instead of crawling. Needs a current GL context.
#include "platform/Math.h"
#include "platform/render/Matrix.h"

namespace dl {

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// Aims the map along `sunDirection` over a square `distance` metres either side of `centre`.
  void aim(Vec3 sunDirection, Vec3 centre, float distance, int size);
  /// Binds the map for drawing depth into it, cleared.
  void begin();
  /// World to the sun's clip space.
  const Mat4& viewProjection() const { return viewProjection_; }
  unsigned texture() const { return texture_; }
  /// One texel, in the map's 0..1 coordinates and in metres.
  float texel() const { return 1.0f / static_cast<float>(size_); }
  float texelMetres() const { return 2 * distance_ / static_cast<float>(size_); }

 private:
  void resize(int size);

  unsigned framebuffer_ = 0, texture_ = 0;
  int size_ = 0;
  float distance_ = 1;
  Mat4 viewProjection_;
};

}  // namespace dl
