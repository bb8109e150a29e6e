#pragma once
// Draws a RenderList with OpenGL 3.3. One frame, top to bottom (draw()): the sun's
// shadow map, then into the world's target (FrameTarget: the render scale's size,
// multisampled or not as the quality asks) for each camera the opaque world nearest
// first, the sky behind it, the see-through things and the particles; then the
// target is put on the window (resolved, smoothed, stretched) and the interface is
// drawn over it afterwards, by its own pass. A pass that needs the world's depth
// (an outline, say) goes between the camera passes and finish(). Shapes and models
// are batched: one instanced draw call per mesh, so thousands of objects cost a
// handful of calls, and what a camera (or the sun) cannot see is left out before
// anything is drawn: the shadow map takes only what may cast a shadow into view.
// Needs a current GL context for its whole life.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/DrawnWork.h"
#include "platform/render/FrameTarget.h"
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
  const RenderQuality& quality() const { return quality_; }
  /// Clears the screen and draws every camera of `list` into a `width` × `height`
  /// window, the world at `scale` (0.5..1) of that along each side.
  void draw(const RenderList& list, int width, int height, float scale = 1);
  /// Counts each frame's samples (the driver's queries, which make the frame wait for them) while on.
  void setCounting(bool on) { counting_ = on; }
  /// The last frame drawn while counting was on.
  const DrawnWork& lastWork() const { return work_; }

 private:
  /// A run of instances in the shared buffer drawn with one mesh.
  struct Batch {
    const GpuMesh* mesh = nullptr;
    size_t first = 0, count = 0;
    unsigned texture = 0;
    float tile = 0;
    bool worldTexture = false;
    bool blend = false;
    float nearest = 0;  ///< Metres from the eye to the nearest instance's bounding sphere.
  };
  struct Sun {
    Vec3 direction;  ///< Where its light travels; zero when the scene has no sun.
    Vec3 colour;     ///< Linear light.
  };
  /// What the sun casts onto what `view` sees through `frustum`.
  struct Casters {
    const Frustum* view;
    Vec3 light;
  };
  /// What `view` sees through `frustum`, of the layers it draws; with `casters`, what
  /// of that may cast a shadow into the camera's view, for the shadow map.
  void gather(const RenderList& list, const Frustum& frustum, const CameraView& view, float focalPixels,
              const Casters* casters);
  void gatherShapes(const RenderList& list, const Frustum& frustum, const CameraView& view, float focalPixels,
                    const Casters* casters);
  void gatherModels(const RenderList& list, const Frustum& frustum, const CameraView& view, float focalPixels,
                    const Casters* casters);
  void upload();
  void drawBatches(const SceneUniforms& u, bool blended);
  void drawShadows(const RenderList& list, const CameraView& camera, float aspect);
  void drawCamera(const RenderList& list, const CameraView& camera, float aspect, int height, bool first);
  const SceneUniforms& useLights(const RenderList& list, const CameraView& base);
  void setLighting(const SceneUniforms& u, const CameraView& base);
  /// The light from the sky above, linear.
  Vec3 skyLight() const;
  void beginCount(unsigned query);
  void endCount();
  void readCounts();

  RenderQuality quality_;
  unsigned instances_ = 0;
  std::unique_ptr<MeshBuffers> meshes_;
  SceneShader shader_;
  ShadowMap shadows_;
  std::unique_ptr<SkyPass> sky_;
  std::unique_ptr<ParticlePass> particles_;
  FrameTarget target_;
  Sun sun_;
  bool shadowsOn_ = false;
  int localLights_ = 0;
  bool counting_ = false;
  unsigned queries_[2] = {0, 0};  // the world's samples, the shadow map's
  DrawnWork work_;
  std::vector<float> packed_;
  std::vector<Batch> batches_;
};

}  // namespace dl
