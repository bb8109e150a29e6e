#pragma once
// The one shader that draws shapes and models alike, lit in linear light and
// written out gamma-corrected: a sun with a shadow map, ambient light from the
// sky above and the ground below, the nearest point and spot lights (headlights)
// and fog that fades into the horizon. A variant writes depth only, for the
// shadow map. Needs a current GL context.
//
// Vertex inputs, shared by every mesh the renderer holds: 0 position, 1 normal,
// 2 capsule sign, 8 colour, 9 texture coordinates; per instance 3-5 the rows of
// the model matrix, 6 the colour, 7 the capsule stretch.
#include <array>

namespace dl {

struct SceneUniforms {
  int viewProjection = -1, cameraPosition = -1, shadowMatrix = -1, textureTile = -1;
  int sunDirection = -1, sunColour = -1, skyAmbient = -1, groundAmbient = -1;
  int fogColour = -1, fogDensity = -1, shadowMap = -1, shadowTexel = -1, shadowFade = -1;
  int texture = -1, textured = -1;
  int localPositionRange = -1, localDirectionCone = -1, localColour = -1, shadowNormalOffset = -1;
  int baseColour = -1;
};

class SceneShader {
 public:
  static constexpr int kMaxLocalLights = 8;

  SceneShader() = default;
  ~SceneShader();
  SceneShader(const SceneShader&) = delete;
  SceneShader& operator=(const SceneShader&) = delete;

  /// Puts the colour shader for this many point and spot lights and shadow-map
  /// look-ups a pixel (1 or 4) in use, compiling it on first use.
  const SceneUniforms& useColour(int localLights, int shadowTaps);
  /// Puts the depth-only shader in use.
  const SceneUniforms& useDepth();

 private:
  struct Program {
    unsigned id = 0;
    SceneUniforms u;
  };
  const SceneUniforms& use(Program& p, int localLights, int shadowTaps, bool depth);

  std::array<std::array<Program, kMaxLocalLights + 1>, 2> colour_{};  // one tap, four taps
  Program depth_;
};

}  // namespace dl
