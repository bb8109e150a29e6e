#pragma once
// Draws a RenderList with OpenGL 3.3: one instanced draw call per shape, so a
// scene of thousands of shapes costs a handful of calls. Lighting is a sum of
// directional lights, an ambient part that follows them (dark nights stay dark)
// and the nearest point and spot lights; fog fades distant shapes into the sky
// colour of the first camera. Needs a current GL context for its whole life.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/RenderList.h"
#include "platform/render/ShapeMesh.h"

namespace dl {

class SceneRenderer {
 public:
  static constexpr int kMaxLocalLights = 8;
  static constexpr int kMaxDirectionalLights = 2;

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears the screen and draws every camera of `list` into a `width` × `height` viewport.
  void draw(const RenderList& list, int width, int height);

 private:
  struct ShapeBuffers {
    unsigned vao = 0, vertices = 0, indices = 0;
    int indexCount = 0;
  };
  struct Uniforms {
    int viewProjection, cameraPosition, ambient, fogColour, fogDensity;
    int directionalDirection, directionalColour;
    int localPositionRange, localDirectionCone, localColour;
  };
  struct Program {
    unsigned id = 0;
    Uniforms u{};
  };
  /// The shaders for this many point and spot lights, compiled on first use.
  const Program& program(int localLights);
  void createShape(MeshShape shape, ShapeDetail detail);
  void setLights(const RenderList& list, const CameraView& base);
  void setLocalLights(const std::vector<const LightInstance*>& local);
  void drawCamera(const RenderList& list, const CameraView& camera, float aspect, int height);
  void drawBucket(size_t mesh, size_t first, size_t count);

  std::array<Program, kMaxLocalLights + 1> programs_{};
  Uniforms u_{};  // of the program in use
  unsigned instances_ = 0;
  static constexpr size_t kMeshes = 5 * kShapeDetails;  // every shape at every detail
  std::array<ShapeBuffers, kMeshes> meshes_{};
  std::vector<float> packed_;
};

}  // namespace dl
