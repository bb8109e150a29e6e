/*
 * Paints the sky as one triangle over the whole view, working out each pixel's colour from the
 * direction it looks in. The constructor builds the program and draw() passes it the camera's
 * axes, stretched to the field of view, from which the vertex shader makes the rays. draw() must
 * come after the opaque world and sets the depth and culling state it leaves behind.
 */
#include "platform/render/SkyPass.h"

#include <epoxy/gl.h>

#include <cmath>
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderList.h"

namespace dl {

namespace {

// Vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3), a triangle that covers the whole screen
// without any vertex buffer.
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
  vRay = uForward + p.x * uRight + p.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// With no sun the direction is zero, so `towards` is 0 and neither disc nor glow shows. The disc's
// edge runs from about 1.8 to 1.4 degrees off the sun's centre.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
out vec4 fragColour;
void main() {
  vec3 ray = normalize(vRay);
  vec3 horizon = pow(uHorizon, vec3(2.2));
  vec3 zenith = horizon * vec3(0.55, 0.7, 1.0);
  vec3 colour = mix(horizon, zenith, smoothstep(0.0, 0.6, ray.y));
  float towards = dot(ray, -uSunDirection);
  float disc = smoothstep(0.9995, 0.9997, towards);
  float glow = pow(max(towards, 0.0), 64.0) * 0.25;
  colour += uSunColour * (disc * 4.0 + glow) * step(-0.02, ray.y);
  fragColour = vec4(pow(colour, vec3(1.0 / 2.2)), 1.0);
}
)";

}  // namespace

SkyPass::SkyPass() {
  program_ = GlProgram::build(kVertexShader, kFragmentShader, "sky");
  auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
  forward_ = at("uForward");
  right_ = at("uRight");
  up_ = at("uUp");
  horizon_ = at("uHorizon");
  sunDirection_ = at("uSunDirection");
  sunColour_ = at("uSunColour");
  // Holds no attributes, but the core profile draws nothing without a vertex array bound.
  glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void SkyPass::draw(const CameraView& camera, float aspect, Vec3 sunDirection, Vec3 sunColour) {
  // Half the view's height one metre ahead: 0.577 for a field of view of 60 degrees.
  float up = std::tan(camera.fieldOfView * kDegToRad * 0.5f);
  Vec3 f = camera.rotation * Vec3{0, 0, 1}, r = camera.rotation * Vec3{up * aspect, 0, 0},
       u = camera.rotation * Vec3{0, up, 0};
  glUseProgram(program_);
  glUniform3f(forward_, f.x, f.y, f.z);
  glUniform3f(right_, r.x, r.y, r.z);
  glUniform3f(up_, u.x, u.y, u.z);
  glUniform3f(horizon_, camera.background.r, camera.background.g, camera.background.b);
  glUniform3f(sunDirection_, sunDirection.x, sunDirection.y, sunDirection.z);
  glUniform3f(sunColour_, sunColour.x, sunColour.y, sunColour.z);
  // Only where the world left the depth cleared: the sky costs the pixels that show it.
  glDepthMask(GL_FALSE);
  // The triangle's depth is exactly 1, the same as a cleared pixel's, so GL_LESS would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_CULL_FACE);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

}  // namespace dl
