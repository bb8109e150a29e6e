/*
 * Draws a gathered frame with instanced OpenGL calls. The constructor uploads a mesh for each
 * shape and detail; after that, draw clears the screen, setLights picks the shader program for the
 * number of local lights and fills in light and fog, and drawCamera culls, sorts and packs the
 * shapes into one shared buffer for drawBucket to draw. u_ holds the uniform locations of the
 * program that setLights put in use, so setLights has to run before any drawCamera.
 */
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace dl {

namespace {

// Both shaders are compiled once for each number of point and spot lights, so
// their loops have fixed bounds: llvmpipe turns a loop of uniform length into
// slow code even when it runs no round at all.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCapSign;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColour;
layout(location = 7) in float iStretch;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform vec3 uDirectionalDirection[DIRECTIONAL_LIGHTS];
uniform vec3 uDirectionalColour[DIRECTIONAL_LIGHTS];
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec3 vLight;
void main() {
  vec4 p = vec4(aPosition + vec3(0.0, aCapSign * (iStretch - CAPSULE_HALF_OFFSET), 0.0), 1.0);
  vWorld = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
  // The inverse transpose of rotation times scale, without inverting anything.
  vec3 squares = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = normalize(m * (aNormal / max(squares, vec3(1e-10))));
  vColour = iColour;
  // Sunlight is the same across a flat face, so it is lit once a corner.
  vLight = uAmbient;
  for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i)
    vLight += uDirectionalColour[i] * max(dot(vNormal, -uDirectionalDirection[i]), 0.0);
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// Adds the local lights to the light interpolated from the vertices, then mixes in fog. A local
// light fades with the square of what is left of its range: at half range, 0.5 * 0.5 = 0.25 of its
// strength, and 0 at the end. A spot light goes from dark at the cone's edge to full a little
// inside it.
constexpr const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec3 vLight;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform float uFogDensity;
#if LOCAL_LIGHTS > 0
uniform vec4 uLocalPositionRange[LOCAL_LIGHTS];
uniform vec4 uLocalDirectionCone[LOCAL_LIGHTS];  // w: cosine of the cone's edge, -2 for point lights
uniform vec3 uLocalColour[LOCAL_LIGHTS];
#endif
out vec4 fragColour;
void main() {
  vec3 light = vLight;
#if LOCAL_LIGHTS > 0
  vec3 n = normalize(vNormal);
  for (int i = 0; i < LOCAL_LIGHTS; ++i) {
    vec3 toLight = uLocalPositionRange[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float reach = clamp(1.0 - d / uLocalPositionRange[i].w, 0.0, 1.0);
    float edge = uLocalDirectionCone[i].w;
    float cone = edge < -1.5 ? 1.0 : smoothstep(edge, edge + 0.06, dot(-l, uLocalDirectionCone[i].xyz));
    // Wrapped a little round the surface: headlights skim the road at a low angle and still show on it.
    float facing = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    light += uLocalColour[i] * facing * reach * reach * cone;
  }
#endif
  float d = length(vWorld - uCameraPosition) * uFogDensity;
  float fog = 1.0 - exp(-d * d);
  fragColour = vec4(mix(vColour.rgb * light, uFogColour, fog), vColour.a);
}
)";

// 12 + 4 + 1. packInstance must push exactly this many, in the order that drawBucket's offsets 0,
// 4, 8, 12 and 16 read them.
constexpr int kInstanceFloats = 17;  // three matrix rows, colour, stretch

// Puts the constants in front of the source. #version has to come first in GLSL, so the defines
// follow it. Both stages of a program need the same light count. A failed compile throws with the
// driver's message, cut to fit the buffer.
unsigned compile(GLenum type, const char* source, int localLights) {
  std::string text = "#version 330 core\n#define CAPSULE_HALF_OFFSET " + std::to_string(ShapeMesh::kCapsuleHalfOffset) +
                     "\n#define DIRECTIONAL_LIGHTS " + std::to_string(SceneRenderer::kMaxDirectionalLights) +
                     "\n#define LOCAL_LIGHTS " + std::to_string(localLights) + "\n" + source;
  const char* full = text.c_str();
  unsigned shader = glCreateShader(type);
  glShaderSource(shader, 1, &full, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return shader;
}

Vec3 rgb(Color c, float intensity) { return {c.r * intensity, c.g * intensity, c.b * intensity}; }

// Keeps the details of one shape side by side. It relies on both enums counting up from 0, and a
// new shape needs a larger kMeshes as well.
size_t meshIndex(MeshShape shape, ShapeDetail detail) {
  return static_cast<size_t>(shape) * kShapeDetails + static_cast<size_t>(detail);
}

// Writes the matrix row by row, although Mat4 stores columns, because the vertex shader takes a
// dot product with each row. The fourth row of a world transform is 0 0 0 1 and is left out.
void packInstance(std::vector<float>& out, const ShapeInstance& s) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out.push_back(s.model.at(r, c));
  out.insert(out.end(), {s.color.r, s.color.g, s.color.b, s.color.a, s.stretch});
}

}  // namespace

SceneRenderer::SceneRenderer() {
  glGenBuffers(1, &instances_);
  for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Plane})
    for (ShapeDetail detail : {ShapeDetail::High, ShapeDetail::Medium, ShapeDetail::Low}) createShape(shape, detail);
}

SceneRenderer::~SceneRenderer() {
  for (ShapeBuffers& s : meshes_) {
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vertices);
    glDeleteBuffers(1, &s.indices);
  }
  glDeleteBuffers(1, &instances_);
  // Programs are built on demand, so light counts that never came up still hold id 0.
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
}

// The light count is itself the index, so it must lie between 0 and kMaxLocalLights; setLights
// cuts its list to fit before asking.
const SceneRenderer::Program& SceneRenderer::program(int localLights) {
  Program& p = programs_[static_cast<size_t>(localLights)];
  if (p.id) return p;
  unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader, localLights);
  unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, localLights);
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  // The linked program keeps its attached shaders alive; they go when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("the scene shaders do not link");
  auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
  // The order must match the members of Uniforms. Names that a program lacks, such as the local
  // light arrays at a count of 0, get location -1.
  p.u = {at("uViewProjection"),       at("uCameraPosition"),     at("uAmbient"),
         at("uFogColour"),            at("uFogDensity"),         at("uDirectionalDirection"),
         at("uDirectionalColour"),    at("uLocalPositionRange"), at("uLocalDirectionCone"),
         at("uLocalColour")};
  return p;
}

void SceneRenderer::createShape(MeshShape shape, ShapeDetail detail) {
  ShapeMesh mesh = ShapeMesh::build(shape, detail);
  ShapeBuffers& b = meshes_[meshIndex(shape, detail)];
  b.indexCount = static_cast<int>(mesh.indices.size());
  glGenVertexArrays(1, &b.vao);
  // The vertex array has to be bound first, since it records the attribute and index buffer
  // settings made below.
  glBindVertexArray(b.vao);
  glGenBuffers(1, &b.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ShapeVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(ShapeVertex));
  glEnableVertexAttribArray(0);
  // Locations 0 to 2 match aPosition, aNormal and aCapSign in the vertex shader.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShapeVertex, capSign)));
  glGenBuffers(1, &b.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // Attributes 3 to 7 step once per instance rather than per vertex. Their pointers are left to
  // drawBucket, because they change with each bucket.
  for (unsigned a = 3; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbound before anything else binds an index buffer, which would otherwise replace the one
  // recorded here.
  glBindVertexArray(0);
}

void SceneRenderer::draw(const RenderList& list, int width, int height) {
  glViewport(0, 0, width, height);
  // Without a camera the screen is still cleared, to black, and nothing else is drawn.
  Color sky = list.cameras.empty() ? Color{0, 0, 0, 1} : list.cameras.front().background;
  glClearColor(sky.r, sky.g, sky.b, 1);
  // glClear leaves the depth buffer alone while depth writes are off, so they are switched on
  // first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.cameras.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the shapes wind outwards in the scene's left-handed space
  setLights(list, list.cameras.front());
  // A window of height 0 would otherwise divide by zero.
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  for (const CameraView& camera : list.cameras) {
    glClear(GL_DEPTH_BUFFER_BIT);  // a higher camera draws over the ones below it
    drawCamera(list, camera, aspect, height);
  }
  // Culling, blending and depth writes are put back for whatever draws next; the depth test stays
  // on.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// The fog belongs to the first camera, which shows the world; later ones (the
// weapon in the hands) draw close by and take the same air.
void SceneRenderer::setLights(const RenderList& list, const CameraView& base) {
  constexpr size_t kDirectionalFloats = 3 * kMaxDirectionalLights;
  std::vector<float> directions, colours;
  Vec3 sun;
  std::vector<const LightInstance*> local;
  // Directional lights are taken in list order until the slots are full, and later ones add
  // nothing, not even to the ambient part. Point and spot lights are all collected first and cut
  // down by distance afterwards.
  for (const LightInstance& l : list.lights) {
    if (l.type != LightType::Directional) {
      local.push_back(&l);
    } else if (directions.size() < kDirectionalFloats) {
      // 0.7 of a directional light arrives from its direction and 0.3 through the ambient part, so
      // a face turned straight to it gets the full colour.
      Vec3 c = rgb(l.color, 0.7f * l.intensity);
      directions.insert(directions.end(), {l.direction.x, l.direction.y, l.direction.z});
      colours.insert(colours.end(), {c.x, c.y, c.z});
      sun += rgb(l.color, l.intensity);
    }
  }
  // The uploads below read all six floats whatever the number of lights, so the arrays must have
  // their full length.
  directions.resize(kDirectionalFloats, 0.0f);  // the shaders always sum every slot; empty ones give no light
  colours.resize(kDirectionalFloats, 0.0f);
  // Distance is measured from the first camera, and the later cameras share the choice.
  std::sort(local.begin(), local.end(), [&](const LightInstance* a, const LightInstance* b) {
    return (a->position - base.position).sqrMagnitude() < (b->position - base.position).sqrMagnitude();
  });
  local.resize(std::min<size_t>(local.size(), kMaxLocalLights));
  // The program depends on how many lights are left, so this has to follow the cut.
  const Program& p = program(static_cast<int>(local.size()));
  u_ = p.u;
  // glUniform calls write to the program in use, so this comes before all of them.
  glUseProgram(p.id);
  glUniform3fv(u_.directionalDirection, kMaxDirectionalLights, directions.data());
  glUniform3fv(u_.directionalColour, kMaxDirectionalLights, colours.data());
  // One white light of intensity 1 gives 0.35, 0.35, 0.36; with no directional light the small
  // constant remains.
  Vec3 ambient = sun * 0.3f + Vec3{0.05f, 0.05f, 0.06f};
  glUniform3f(u_.ambient, ambient.x, ambient.y, ambient.z);
  glUniform3f(u_.fogColour, base.background.r, base.background.g, base.background.b);
  // At the far clip distance the shader's d is 2 and the fog 1 - exp(-4), about 0.98, so shapes
  // have nearly faded out before they are clipped. Halfway there it is about 0.63.
  glUniform1f(u_.fogDensity, 2.0f / std::max(base.farClip, 1.0f));
  if (!local.empty()) setLocalLights(local);
}

// Uploads one entry per light to each of three arrays. The count must equal the one the program
// was built for, as the shader loops over exactly that many.
void SceneRenderer::setLocalLights(const std::vector<const LightInstance*>& local) {
  std::vector<float> positionRange, directionCone, colour;
  for (const LightInstance* l : local) {
    // spotAngle is the full cone, so 30 degrees becomes 15 in radians, with a cosine of about
    // 0.966.
    float halfAngle = l->spotAngle * std::numbers::pi_v<float> / 360.0f;
    // No cosine reaches -2, so the shader can tell a point light by it and skip the cone.
    float edge = l->type == LightType::Spot ? std::cos(halfAngle) : -2.0f;
    // The shader divides by the range, which therefore must not be 0.
    positionRange.insert(positionRange.end(), {l->position.x, l->position.y, l->position.z, std::max(l->range, 0.01f)});
    directionCone.insert(directionCone.end(), {l->direction.x, l->direction.y, l->direction.z, edge});
    Vec3 c = rgb(l->color, l->intensity);
    colour.insert(colour.end(), {c.x, c.y, c.z});
  }
  int count = static_cast<int>(local.size());
  glUniform4fv(u_.localPositionRange, count, positionRange.data());
  glUniform4fv(u_.localDirectionCone, count, directionCone.data());
  glUniform3fv(u_.localColour, count, colour.data());
}

void SceneRenderer::drawCamera(const RenderList& list, const CameraView& camera, float aspect, int height) {
  Mat4 viewProjection = Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) *
                        Mat4::view(camera.position, camera.rotation);
  Frustum frustum(viewProjection);
  // Pixels that one metre covers at a distance of one metre. For a height of 1080 and 90 degrees
  // it is 540, so a radius of 1 m seen from 10 m away spans about 54 pixels.
  float focalPixels = 0.5f * static_cast<float>(height) / std::tan(camera.fieldOfView * std::numbers::pi_v<float> / 360);
  // A bucket per mesh for opaque shapes, then one per mesh for see-through ones,
  // which draw last without writing depth.
  std::array<std::vector<const ShapeInstance*>, 2 * kMeshes> buckets;
  for (const ShapeInstance& s : list.shapes) {
    if (!frustum.intersectsSphere(s.centre, s.radius)) continue;
    auto detail = detailOnScreen(s.radius, Vec3::distance(s.centre, camera.position), focalPixels);
    // No detail level means the shape is not drawn at all for this camera.
    if (!detail) continue;
    // Shapes that are not round use a single mesh at any distance, which gathers them in one
    // bucket and one draw call.
    if (!ShapeMesh::isRound(s.shape)) detail = ShapeDetail::High;
    buckets[meshIndex(s.shape, *detail) + (s.color.a < 1 ? kMeshes : 0)].push_back(&s);
  }
  // Near shapes first, so the depth test spares the pixels of what they hide.
  auto nearer = [&](const ShapeInstance* a, const ShapeInstance* b) {
    return (a->centre - camera.position).sqrMagnitude() < (b->centre - camera.position).sqrMagnitude();
  };
  // Only the opaque half is sorted; see-through shapes keep the order of the list.
  for (size_t b = 0; b < kMeshes; ++b) std::sort(buckets[b].begin(), buckets[b].end(), nearer);
  packed_.clear();
  // first[b] is the instance where bucket b starts, and the extra entry at the end closes the last
  // one. Buckets of 3, 0 and 2 shapes start at 0, 3 and 3 and end at 5, so each count is the
  // difference of two neighbours.
  std::array<size_t, 2 * kMeshes + 1> first{};
  for (size_t b = 0; b < buckets.size(); ++b) {
    first[b] = packed_.size() / kInstanceFloats;
    for (const ShapeInstance* s : buckets[b]) packInstance(packed_, *s);
  }
  first.back() = packed_.size() / kInstanceFloats;
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Gives the buffer new storage for each camera, so draws already issued for the previous camera
  // keep their own data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)), packed_.data(),
               GL_STREAM_DRAW);
  // GL_FALSE, no transpose, because Mat4 is already column-major.
  glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(u_.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  for (size_t b = 0; b < buckets.size(); ++b) {
    // The halfway point, where the opaque buckets are done and the see-through ones begin.
    if (b == kMeshes) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    // Both halves use the same meshes, so the remainder leads from a see-through bucket back to
    // its mesh.
    drawBucket(b % kMeshes, first[b], first[b + 1] - first[b]);
  }
  glDisable(GL_BLEND);
  // The next camera's depth clear and opaque shapes need depth writes on again.
  glDepthMask(GL_TRUE);
}

// Draws count instances starting at first. OpenGL 3.3 has no draw call that takes a first
// instance, so the instance attributes are pointed at the bucket's start instead.
void SceneRenderer::drawBucket(size_t mesh, size_t first, size_t count) {
  if (count == 0) return;
  const ShapeBuffers& b = meshes_[mesh];
  glBindVertexArray(b.vao);
  // glVertexAttribPointer ties an attribute to the array buffer bound at that moment, so the
  // instance buffer has to be bound here.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  constexpr GLsizei stride = kInstanceFloats * sizeof(float);
  // Turns a position inside an instance into a byte offset: with first = 3, the colour at float 12
  // lies at (3 * 17 + 12) * 4 = 252.
  auto offset = [&](int floats) {
    return reinterpret_cast<void*>((first * kInstanceFloats + static_cast<size_t>(floats)) * sizeof(float));
  };
  for (unsigned row = 0; row < 3; ++row)
    glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride, offset(static_cast<int>(row) * 4));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, offset(12));
  glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, offset(16));
  // The index type must match the 16-bit indices uploaded by createShape; the null pointer means
  // the start of the index buffer that the vertex array recorded.
  glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
}

}  // namespace dl
