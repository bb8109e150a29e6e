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

// The brightness of the four nearest texels says whether the pixel sits on an
// edge, and which way it runs; one filtered look-up a fraction of a texel across
// it, towards the side that differs most, blends the two sides in proportion to
// the contrast. Five plain fetches and one filtered: cheap on a software renderer.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColour;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
float luma(ivec2 p) { return dot(texelFetch(uPicture, p, 0).rgb, kLuma); }
void main() {
  ivec2 p = ivec2(vUv / uTexel);
  vec3 centre = texelFetch(uPicture, p, 0).rgb;
  float m = dot(centre, kLuma);
  float n = luma(p + ivec2(0, 1)), s = luma(p - ivec2(0, 1)), e = luma(p + ivec2(1, 0)), w = luma(p - ivec2(1, 0));
  float lo = min(m, min(min(n, s), min(e, w))), hi = max(m, max(max(n, s), max(e, w)));
  float range = hi - lo;
  if (range < max(0.04, hi * 0.1)) {
    fragColour = vec4(texture(uPicture, vUv).rgb, 1.0);
    return;
  }
  bool across = abs(n + s - 2.0 * m) >= abs(e + w - 2.0 * m);  // the edge runs left to right
  vec2 step = across ? vec2(0.0, uTexel.y) : vec2(uTexel.x, 0.0);
  float towards = across ? (abs(n - m) >= abs(s - m) ? 1.0 : -1.0) : (abs(e - m) >= abs(w - m) ? 1.0 : -1.0);
  float share = clamp(abs((n + s + e + w) * 0.25 - m) / range, 0.0, 1.0);
  share = smoothstep(0.0, 1.0, share);
  fragColour = vec4(texture(uPicture, vUv + step * towards * (0.5 * share * share + 0.25)).rgb, 1.0);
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
