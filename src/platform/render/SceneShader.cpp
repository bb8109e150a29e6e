/*
 * Keeps the GLSL that draws the scene's meshes and turns it into GL programs as they are asked
 * for. useColour() and useDepth() each choose a cached slot and hand it to use(), which on the
 * slot's first request puts that variant's settings in front of the sources, builds them, looks up
 * the uniforms and ties the samplers to their texture units. Each call leaves the program current
 * and returns its uniform locations, so a caller sets uniforms after it and before drawing. Sky
 * and sun light are worked out per corner; shadows, local lights and fog per pixel.
 */
#include "platform/render/SceneShader.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/ShapeMesh.h"

namespace dl {

namespace {

// Compiled once for each number of point and spot lights, so that their loops
// have fixed bounds: llvmpipe turns a loop of uniform length into slow code even
// when it runs no round at all.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCapSign;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColour;
layout(location = 7) in float iStretch;
layout(location = 8) in vec4 aColour;
layout(location = 9) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec2 uTextureTile;  // x: metres a repeat (0: the mesh's own coordinates); y: 1 along the world
uniform float uShadowNormalOffset;
uniform vec4 uBaseColour;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUv;
out vec3 vShadow;
out vec3 vSky;  // the light from the sky and the ground, times the colour
out vec3 vSun;  // the sun's where it is not shadowed, times the colour
void main() {
  vec4 p = vec4(aPosition + vec3(0.0, aCapSign * (iStretch - CAPSULE_HALF_OFFSET), 0.0), 1.0);
  vWorld = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
#ifndef DEPTH_ONLY
  mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
  // The inverse transpose of rotation times scale, without inverting anything.
  vec3 squares = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = normalize(m * (aNormal / max(squares, vec3(1e-10))));
  vColour = iColour * aColour * uBaseColour;
  // Lit per corner: exact on the flat faces the world is made of, and cheaper by far
  // than per pixel on a software renderer.
  vSky = vColour.rgb * mix(uGroundAmbient, uSkyAmbient, vNormal.y * 0.5 + 0.5);
  vSun = vColour.rgb * uSunColour * max(dot(vNormal, -uSunDirection), 0.0);
  if (uTextureTile.x <= 0.0) vUv = aUv;
  else if (uTextureTile.y > 0.5) vUv = vWorld.xz / uTextureTile.x;
  else vUv = vec2(aPosition.x * length(m[0]), aPosition.z * length(m[2])) / uTextureTile.x;
  // Looked up a little off the surface, along its normal: no shadow acne on flat ground.
  vec4 s = uShadowMatrix * vec4(vWorld + vNormal * uShadowNormalOffset, 1.0);
  vShadow = s.xyz * 0.5 + 0.5;
#endif
}
)";

// vSky and vSun already hold the surface colour, so only the local lights are multiplied by
// vColour here, and the texture's tint comes last over all of them. Where vSun is zero (no sun, or
// a face turned away) the shadow look-ups are skipped. A local light fades with the square of what
// is left of its range: halfway out it gives 0.25. The wrap still gives 0.4 when the light is
// level with the surface. Fog grows with the distance squared: at 100 m a density of 0.0001 gives
// 1 - 2^-1, half fog.
constexpr const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec2 vUv;
in vec3 vShadow;
in vec3 vSky;
in vec3 vSun;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;  // linear
uniform float uFogDensity;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowFade;
uniform sampler2D uTexture;
uniform bool uTextured;
#if LOCAL_LIGHTS > 0
uniform vec4 uLocalPositionRange[LOCAL_LIGHTS];
uniform vec4 uLocalDirectionCone[LOCAL_LIGHTS];  // w: cosine of the cone's edge, -2 for point lights
uniform vec3 uLocalColour[LOCAL_LIGHTS];
#endif
out vec4 fragColour;

// Four filtered taps of the shadow map: soft edges a couple of texels wide; one
// tap (low quality) gives edges a texel wide for a quarter of the look-ups.
float sunlight() {
  vec2 edge = abs(vShadow.xy - 0.5);
  if (max(edge.x, edge.y) > 0.5 || vShadow.z > 1.0) return 1.0;
#if SHADOW_TAPS == 1
  float lit = texture(uShadowMap, vShadow);
#else
  float d = uShadowTexel * 0.75;
  float lit = 0.25 * (texture(uShadowMap, vShadow + vec3(-d, -d, 0.0)) + texture(uShadowMap, vShadow + vec3(d, -d, 0.0)) +
                      texture(uShadowMap, vShadow + vec3(-d, d, 0.0)) + texture(uShadowMap, vShadow + vec3(d, d, 0.0)));
#endif
  // Shadows fade out towards the map's rim instead of stopping at a line.
  float rim = smoothstep(0.5 - uShadowFade, 0.5, max(edge.x, edge.y));
  return mix(lit, 1.0, rim);
}

void main() {
  vec3 tint = vec3(1.0);
  float alpha = vColour.a;
  if (uTextured) {
    vec4 t = texture(uTexture, vUv);
    tint = t.rgb;
    alpha *= t.a;
  }
  vec3 light = vSky;
  if (dot(vSun, vSun) > 0.0) light += vSun * sunlight();
#if LOCAL_LIGHTS > 0
  vec3 n = normalize(vNormal);
  vec3 local = vec3(0.0);
  for (int i = 0; i < LOCAL_LIGHTS; ++i) {
    vec3 toLight = uLocalPositionRange[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float reach = clamp(1.0 - d / uLocalPositionRange[i].w, 0.0, 1.0);
    float edge = uLocalDirectionCone[i].w;
    float cone = edge < -1.5 ? 1.0 : smoothstep(edge, edge + 0.08, dot(-l, uLocalDirectionCone[i].xyz));
    // Wrapped a little round the surface: headlights skim the road at a low angle and still show on it.
    float wrap = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    local += uLocalColour[i] * wrap * reach * reach * cone;
  }
  light += vColour.rgb * local;
#endif
  vec3 toEye = vWorld - uCameraPosition;
  float fog = 1.0 - exp2(-dot(toEye, toEye) * uFogDensity);
  vec3 colour = mix(tint * light, uFogColour, fog);
  fragColour = vec4(pow(colour, vec3(1.0 / 2.2)), alpha);
}
)";

// Depth is written without any fragment code, so an empty main is enough. The vertex stage keeps
// only the position under DEPTH_ONLY, and the outputs it then leaves unset are not read by this
// stage.
constexpr const char* kDepthFragmentShader = R"(
void main() {}
)";

// The shaders' source with the settings this variant is built for.
std::string variant(const char* source, int localLights, int shadowTaps, bool depth) {
  // #version has to come before everything else, which is why the sources start without one and
  // the settings go in between. std::to_string keeps its decimals (0.5 becomes 0.500000), so GLSL
  // reads the capsule offset as a float. With LOCAL_LIGHTS 0 the light arrays and their loop drop
  // out altogether, as GLSL has no arrays of length zero.
  return "#version 330 core\n#define CAPSULE_HALF_OFFSET " + std::to_string(ShapeMesh::kCapsuleHalfOffset) +
         "\n#define LOCAL_LIGHTS " + std::to_string(localLights) + "\n#define SHADOW_TAPS " +
         std::to_string(shadowTaps) + "\n" + (depth ? "#define DEPTH_ONLY\n" : "") + source;
}

}  // namespace

// Needs the GL context still current. Slots that were never asked for have id 0 and nothing to
// delete.
SceneShader::~SceneShader() {
  for (auto& byLights : colour_)
    for (Program& p : byLights)
      if (p.id) glDeleteProgram(p.id);
  if (depth_.id) glDeleteProgram(depth_.id);
}

const SceneUniforms& SceneShader::useColour(int localLights, int shadowTaps) {
  // Anything above one look-up means four, so 2 or 3 shares the four-tap program instead of
  // building another.
  int taps = shadowTaps <= 1 ? 1 : 4;
  // The number of lights is the slot's index as it stands, so it must lie within
  // 0..kMaxLocalLights.
  return use(colour_[taps == 1 ? 0 : 1][static_cast<size_t>(localLights)], localLights, taps, false);
}

// The light and tap counts passed here change nothing: neither the vertex shader nor the empty
// fragment shader reads them.
const SceneUniforms& SceneShader::useDepth() { return use(depth_, 0, 1, true); }

// The reference returned points into the slot itself. Slots sit in fixed arrays and do not move,
// so it holds as long as this SceneShader does.
const SceneUniforms& SceneShader::use(Program& p, int localLights, int shadowTaps, bool depth) {
  if (!p.id) {
    p.id = GlProgram::build(variant(kVertexShader, localLights, shadowTaps, depth),
                            variant(depth ? kDepthFragmentShader : kFragmentShader, localLights, shadowTaps, depth),
                            "scene");
    // A uniform that this variant lacks, or that the compiler dropped, gives -1, and GL ignores a
    // value set at -1. Callers can therefore set the same uniforms whichever variant is in use. An
    // array's bare name gives the place of its first element.
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    // Filled by position: the order must match the fields of SceneUniforms exactly. All of them
    // are ints, so two swapped names would compile and send values to the wrong uniform.
    p.u = {at("uViewProjection"),     at("uCameraPosition"),    at("uShadowMatrix"),  at("uTextureTile"),
           at("uSunDirection"),       at("uSunColour"),         at("uSkyAmbient"),    at("uGroundAmbient"),
           at("uFogColour"),          at("uFogDensity"),        at("uShadowMap"),     at("uShadowTexel"),
           at("uShadowFade"),         at("uTexture"),           at("uTextured"),      at("uLocalPositionRange"),
           at("uLocalDirectionCone"), at("uLocalColour"),    at("uShadowNormalOffset"), at("uBaseColour")};
    // glUniform1i writes to the program in use, so it has to be bound before its samplers are set.
    glUseProgram(p.id);
    // Set once, since a program remembers its units. The two samplers are of different types and
    // both start at unit 0, which GL does not allow in one draw, so the shadow map is moved to
    // unit 1; whoever binds the textures must keep to these units.
    glUniform1i(p.u.shadowMap, 1);
    glUniform1i(p.u.texture, 0);
  }
  // Needed for a program built earlier too, because other passes put their own programs in use in
  // between.
  glUseProgram(p.id);
  return p.u;
}

}  // namespace dl
