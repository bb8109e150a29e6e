/*
 * Draws the world through offscreen buffers and brings the result to the window. A frame runs
 * begin(), the caller's drawing, then finish(); begin() rebuilds the buffers only when the
 * requested shape differs from the last one. Both follow the same state: multisampled_ selects the
 * multisampled pair, otherwise a nonzero picture_.framebuffer selects the single-sample picture,
 * and with neither, framebuffer 0, the window, is drawn on directly.
 */
#include "platform/render/FrameTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/render/EdgeSmoothing.h"

namespace dl {

namespace {

// Rounds to the nearest pixel, halves upwards: 1366 at 0.75 is 1024.5 and gives 1025. The floor of
// 1 keeps a tiny window from asking for an empty buffer.
int scaled(int size, float scale) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale))); }

bool complete() { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

void attachDepth(unsigned renderbuffer) {
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

}  // namespace

// Defined here because destroying edges_ needs the complete EdgeSmoothing type, which the header
// only declares.
FrameTarget::FrameTarget() = default;

FrameTarget::~FrameTarget() { release(); }

void FrameTarget::release() {
  if (multisample_.colour) glDeleteRenderbuffers(1, &multisample_.colour);
  if (picture_.colour) glDeleteTextures(1, &picture_.colour);
  // Only the colours differ in kind, a renderbuffer in one set and a texture in the other, so the
  // rest is shared. Zeroing the names lets release() run again without deleting anything twice.
  for (Buffers* b : {&multisample_, &picture_}) {
    if (b->framebuffer) glDeleteFramebuffers(1, &b->framebuffer);
    if (b->depth) glDeleteRenderbuffers(1, &b->depth);
    *b = {};
  }
  multisampled_ = false;
  built_ = false;
}

// Only what the shape needs: a multisampled pair of renderbuffers, a picture to
// resolve, smooth or stretch from, or neither. A target the driver refuses is
// left out, down to drawing straight onto the window.
void FrameTarget::build(const TargetShape& shape) {
  release();
  // Kept as asked, before clamping, so begin() compares like with like and a target the driver
  // refused is not tried again every frame.
  shape_ = shape;
  built_ = true;
  float scale = std::clamp(shape.scale, 0.5f, 1.0f);
  worldWidth_ = scale < 1 ? scaled(shape.width, scale) : shape.width;
  worldHeight_ = scale < 1 ? scaled(shape.height, scale) : shape.height;
  samples_ = 0;
  smoothing_ = shape.smoothing;
  if (shape.samples > 0) {
    glGenFramebuffers(1, &multisample_.framebuffer);
    glGenRenderbuffers(1, &multisample_.colour);
    glGenRenderbuffers(1, &multisample_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, multisample_.colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, shape.samples, GL_RGBA8, worldWidth_, worldHeight_);
    glBindRenderbuffer(GL_RENDERBUFFER, multisample_.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, shape.samples, GL_DEPTH_COMPONENT24, worldWidth_, worldHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, multisample_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisample_.colour);
    attachDepth(multisample_.depth);
    multisampled_ = complete();
    // The driver may give more samples than asked for, so the count is read back from the
    // framebuffer still bound here.
    if (multisampled_) glGetIntegerv(GL_SAMPLES, &samples_);
  } else {
    multisampled_ = false;
  }
  bool needPicture = scale < 1 || smoothing_;
  if (needPicture) {
    glGenFramebuffers(1, &picture_.framebuffer);
    glGenTextures(1, &picture_.colour);
    glBindTexture(GL_TEXTURE_2D, picture_.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, worldWidth_, worldHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, picture_.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_.colour, 0);
    // With multisampling the picture only receives resolved colour; it needs depth of its own only
    // when the world is drawn straight into it.
    if (!multisampled_) {
      glGenRenderbuffers(1, &picture_.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, picture_.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, worldWidth_, worldHeight_);
      attachDepth(picture_.depth);
    }
    if (!complete()) {
      glDeleteFramebuffers(1, &picture_.framebuffer);
      picture_.framebuffer = 0;
    }
  }
  if (!picture_.framebuffer && !multisampled_) {  // the window itself, at its size
    worldWidth_ = shape.width;
    worldHeight_ = shape.height;
    smoothing_ = false;
  }
  // Made on first need and kept through later rebuilds, since release() leaves it alone.
  if (smoothing_ && !edges_) edges_ = std::make_unique<EdgeSmoothing>();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::begin(const TargetShape& shape) {
  if (!built_ || shape.width != shape_.width || shape.height != shape_.height || shape.scale != shape_.scale ||
      shape.samples != shape_.samples || shape.smoothing != shape_.smoothing)
    build(shape);
  unsigned target = multisampled_ ? multisample_.framebuffer : picture_.framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, worldWidth_, worldHeight_);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FrameTarget::finish() {
  int w = shape_.width, h = shape_.height;
  if (multisampled_) {  // resolved at the picture's own size
    // A multisampled blit cannot scale, so both rectangles are the same size and stretching waits
    // for a later step. At full size without a picture, the draw side is framebuffer 0 and the
    // resolve lands on the window itself.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture_.framebuffer);
    glBlitFramebuffer(0, 0, worldWidth_, worldHeight_, 0, 0, worldWidth_, worldHeight_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  if (!picture_.framebuffer) return;
  if (smoothing_) {
    // The size passed is the picture's, for the texel step, while the viewport is the window's, so
    // this pass also does the stretching.
    edges_->draw(picture_.colour, worldWidth_, worldHeight_);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, worldWidth_, worldHeight_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace dl
