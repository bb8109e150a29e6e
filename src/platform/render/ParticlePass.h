#pragma once
// Draws a frame's particles as soft round sprites facing the camera, all of one
// camera's in two instanced draw calls: the covering ones (dust) back to front,
// then the ones that add light (flashes). They are tested against the depth of
// the world but leave it alone, so they never hide one another or what comes
// after. Dust takes the light of the scene it hangs in (`light`, linear: dim by
// night); flashes shine by their own. Needs a current GL context.
#include <vector>

#include "platform/render/RenderList.h"

namespace dl {

class Frustum;

class ParticlePass {
 public:
  ParticlePass();
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  void draw(const std::vector<ParticleInstance>& particles, const CameraView& camera, const Mat4& viewProjection,
            const Frustum& frustum, Vec3 light);

 private:
  size_t pick(const std::vector<ParticleInstance>& particles, const CameraView& camera, const Frustum& frustum);
  void upload();
  void drawRun(size_t first, size_t count, bool additive);

  unsigned program_ = 0, vao_ = 0, instances_ = 0;
  int viewProjection_ = -1, right_ = -1, up_ = -1, light_ = -1;
  std::vector<const ParticleInstance*> seen_;
  std::vector<float> packed_;
};

}  // namespace dl
