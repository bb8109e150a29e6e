#pragma once
// Draws a RenderList with OpenGL 3.3. One frame, top to bottom: the sun's shadow
// map, then for each camera the sky, the opaque world, the see-through things and
// the particles, into a multisampled target that is resolved onto the window (the
// interface is drawn over it afterwards, by its own pass). Shapes and models are batched: one
// instanced draw call per mesh, so thousands of objects cost a handful of calls,
// and what a camera (or the sun) cannot see is left out before anything is drawn.
// Needs a current GL context for its whole life.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/MeshBuffers.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SceneShader.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/SkyPass.h"

namespace dl {

class SceneRenderer {
 public:
  explicit SceneRenderer(Quality quality = Quality::Medium);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void setQuality(Quality quality) { quality_ = RenderQuality::of(quality); }
  /// Clears the screen and draws every camera of `list` into a `width` × `height` viewport.
  void draw(const RenderList& list, int width, int height);

 private:
  /// A run of instances in the shared buffer drawn with one mesh.
  struct Batch {
    const GpuMesh* mesh = nullptr;
    size_t first = 0, count = 0;
    unsigned texture = 0;
    float tile = 0;
    bool worldTexture = false;
    bool blend = false;
  };
  struct Sun {
    Vec3 direction;  ///< Where its light travels; zero when the scene has no sun.
    Vec3 colour;     ///< Linear light.
  };
  struct Target {
    unsigned framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };

  /// What `view` sees through `frustum`, of the layers it draws; `casters` gathers for the shadow map.
  void gather(const RenderList& list, const Frustum& frustum, const CameraView& view, float focalPixels, bool casters);
  void upload();
  void drawBatches(const SceneUniforms& u, bool blended);
  void drawShadows(const RenderList& list, const CameraView& camera);
  void drawCamera(const RenderList& list, const CameraView& camera, float aspect, int height, bool first);
  void setLighting(const SceneUniforms& u, const RenderList& list, const CameraView& base);
  /// The light from the sky above, linear.
  Vec3 skyLight() const;
  void bindTarget(int width, int height);
  void resolveTarget(int width, int height);

  RenderQuality quality_;
  unsigned instances_ = 0;
  std::unique_ptr<MeshBuffers> meshes_;
  SceneShader shader_;
  ShadowMap shadows_;
  std::unique_ptr<SkyPass> sky_;
  std::unique_ptr<ParticlePass> particles_;
  Target target_;
  Sun sun_;
  bool shadowsOn_ = false;
  std::vector<float> packed_;
  std::vector<Batch> batches_;
};

}  // namespace dl
