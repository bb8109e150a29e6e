/*
 * Stores one record per particle and lets the vertex shader spread it into a quad, so no corner
 * data is uploaded. A draw filters and sorts pointers into `seen_`, packs them in that order into
 * one stream buffer, then draws the buffer in two runs split at the index `pick` returned. The
 * pointers lead into the caller's vector, so they hold only for that draw.
 */
#include "platform/render/ParticlePass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/render/GlProgram.h"
#include "platform/render/Matrix.h"

namespace dl {

namespace {

// Floats 0 to 3 feed attribute 0 and 4 to 7 attribute 1; `upload` has to pack in this order.
constexpr int kInstanceFloats = 8;  // centre, size, colour

// Vertex ids 0 to 3 give the corners (-1,-1), (1,-1), (-1,1), (1,1), a triangle strip. Size is the
// full width, hence the half.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 iCentreSize;
layout(location = 1) in vec4 iColour;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uLight;  // linear; white for the sprites that give light of their own
out vec2 vCorner;
out vec4 vColour;
void main() {
  vCorner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;
  vec3 p = iCentreSize.xyz + (uRight * vCorner.x + uUp * vCorner.y) * (0.5 * iCentreSize.w);
  gl_Position = uViewProjection * vec4(p, 1.0);
  vColour = vec4(pow(pow(max(iColour.rgb, vec3(0.0)), vec3(2.2)) * uLight, vec3(1.0 / 2.2)), iColour.a);
}
)";

// Round and soft-edged: a puff of dust, the glow of a flash.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
  float edge = 1.0 - smoothstep(0.25, 1.0, length(vCorner));
  if (edge <= 0.0) discard;
  fragColour = vec4(vColour.rgb, vColour.a * edge);
}
)";

}  // namespace

ParticlePass::ParticlePass() {
  program_ = GlProgram::build(kVertexShader, kFragmentShader, "particles");
  viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  right_ = glGetUniformLocation(program_, "uRight");
  up_ = glGetUniformLocation(program_, "uUp");
  light_ = glGetUniformLocation(program_, "uLight");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &instances_);
  glBindVertexArray(vao_);
  // glVertexAttribPointer records the buffer bound here into the bound vertex array, so both binds
  // come before the loop.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  for (unsigned a = 0; a < 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                          reinterpret_cast<void*>(a * 4 * sizeof(float)));
    // Moves on once per instance, so all four corners read the same particle.
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
  glDeleteBuffers(1, &instances_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void ParticlePass::draw(const std::vector<ParticleInstance>& particles, const CameraView& camera,
                        const Mat4& viewProjection, const Frustum& frustum, Vec3 light) {
  size_t firstAdditive = pick(particles, camera, frustum);
  // Leaves before any GL state is touched.
  if (seen_.empty()) return;
  upload();
  Vec3 right = camera.rotation * Vec3{1, 0, 0}, up = camera.rotation * Vec3{0, 1, 0};
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(right_, right.x, right.y, right.z);
  glUniform3f(up_, up.x, up.y, up.z);
  glBindVertexArray(vao_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The state is set back below to fixed values, not to what it was before the call.
  glDepthMask(GL_FALSE);
  glUniform3f(light_, light.x, light.y, light.z);
  drawRun(0, firstAdditive, false);
  glUniform3f(light_, 1, 1, 1);
  // With five sprites seen and the first additive one at 3, the runs are (0, 3) and (3, 2).
  drawRun(firstAdditive, seen_.size() - firstAdditive, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// What the camera sees, the covering sprites first and farthest first, so that
// nearer dust lies over farther; returns where the ones that add light begin.
size_t ParticlePass::pick(const std::vector<ParticleInstance>& particles, const CameraView& camera,
                          const Frustum& frustum) {
  seen_.clear();
  // Half the size is enough as a radius: the fragment shader discards the quad's corners beyond
  // that circle.
  for (const ParticleInstance& p : particles)
    if (camera.draws(p.layer) && frustum.intersectsSphere(p.position, p.size * 0.5f)) seen_.push_back(&p);
  Vec3 eye = camera.position;
  std::sort(seen_.begin(), seen_.end(), [&](const ParticleInstance* a, const ParticleInstance* b) {
    // True only when `a` covers and `b` adds light, which puts the covering ones in front.
    if (a->additive != b->additive) return b->additive;
    return (a->position - eye).sqrMagnitude() > (b->position - eye).sqrMagnitude();
  });
  // With no additive sprite this gives `seen_.size()`, and the second run is empty.
  auto additive = std::find_if(seen_.begin(), seen_.end(), [](const ParticleInstance* p) { return p->additive; });
  return static_cast<size_t>(additive - seen_.begin());
}

void ParticlePass::upload() {
  packed_.clear();
  for (const ParticleInstance* p : seen_)
    packed_.insert(packed_.end(), {p->position.x, p->position.y, p->position.z, p->size, p->color.r, p->color.g,
                                   p->color.b, p->color.a});
  // The binding must last into `drawRun`, whose attribute pointers take their buffer from it.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)), packed_.data(),
               GL_STREAM_DRAW);
}

// Moves the attribute pointers to the run's first record: for `first` 3 they start at bytes 96 and
// 112.
void ParticlePass::drawRun(size_t first, size_t count, bool additive) {
  if (count == 0) return;
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  // Every instance attribute starts at `first`: drawing from a base instance needs GL 4.2.
  for (unsigned a = 0; a < 2; ++a)
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                          reinterpret_cast<void*>((first * kInstanceFloats + a * 4) * sizeof(float)));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
}

}  // namespace dl
