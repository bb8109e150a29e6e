#include "platform/render/EdgeSmoothing.h"

#include <epoxy/gl.h>

#include "platform/render/GlProgram.h"

namespace dl {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The brightness of the four diagonal neighbours gives the edge's direction; two
// look-ups along it either side blend the pixel, unless that reaches past the
// neighbourhood's range (a thin feature, kept sharp).
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColour;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
void main() {
  vec3 centre = texture(uPicture, vUv).rgb;
  float nw = dot(texture(uPicture, vUv + vec2(-1.0, -1.0) * uTexel).rgb, kLuma);
  float ne = dot(texture(uPicture, vUv + vec2(1.0, -1.0) * uTexel).rgb, kLuma);
  float sw = dot(texture(uPicture, vUv + vec2(-1.0, 1.0) * uTexel).rgb, kLuma);
  float se = dot(texture(uPicture, vUv + vec2(1.0, 1.0) * uTexel).rgb, kLuma);
  float m = dot(centre, kLuma);
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.05, hi * 0.125)) {
    fragColour = vec4(centre, 1.0);
    return;
  }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uPicture, vUv - dir / 6.0).rgb + texture(uPicture, vUv + dir / 6.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb + texture(uPicture, vUv + dir * 0.5).rgb);
  float lb = dot(b, kLuma);
  fragColour = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

}  // namespace

EdgeSmoothing::EdgeSmoothing() {
  program_ = GlProgram::build(kVertexShader, kFragmentShader, "edge smoothing");
  texel_ = glGetUniformLocation(program_, "uTexel");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uPicture"), 0);
  glGenVertexArrays(1, &vao_);
}

EdgeSmoothing::~EdgeSmoothing() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void EdgeSmoothing::draw(unsigned picture, int width, int height) {
  glUseProgram(program_);
  glUniform2f(texel_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace dl
