#include "platform/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <cmath>

namespace dl {

namespace {
// How far above the viewer the map starts, and how deep it reaches: tall things
// out of view still cast onto the ground in view.
constexpr float kDepthReach = 400;
}  // namespace

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
}

void ShadowMap::resize(int size) {
  if (size == size_) return;
  if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
  if (!texture_) glGenTextures(1, &texture_);
  size_ = size;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::aim(Vec3 sunDirection, Vec3 centre, float distance, int size) {
  resize(size);
  distance_ = distance;
  Quat facing = Quat::lookRotation(sunDirection);
  // Whole texels across the sun's view: the map slides in steps of one texel.
  Vec3 right = facing * Vec3{1, 0, 0}, up = facing * Vec3{0, 1, 0};
  float step = texelMetres();
  float x = std::floor(right.dot(centre) / step) * step, y = std::floor(up.dot(centre) / step) * step;
  Vec3 snapped = right * x + up * y + sunDirection * sunDirection.dot(centre);
  Mat4 view = Mat4::view(snapped - sunDirection * kDepthReach, facing);
  Mat4 ortho;
  ortho.at(0, 0) = 1 / distance;
  ortho.at(1, 1) = 1 / distance;
  ortho.at(2, 2) = 2 / (2 * kDepthReach);
  ortho.at(2, 3) = -1;
  viewProjection_ = ortho * view;
}

void ShadowMap::begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace dl
