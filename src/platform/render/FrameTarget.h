#pragma once
// Where the world is drawn before it reaches the window. At full size with
// neither multisampling nor edge smoothing that is the window itself; otherwise
// an offscreen picture of the render scale's size (50-100 % of the window along
// each side), multisampled when the quality asks for it, which finish() puts on
// the window: resolved, smoothed along its edges in one pass when asked, and
// stretched to the window's size. The interface is drawn afterwards, straight
// onto the window, so it stays sharp whatever the scale. Needs a current GL context.
#include <memory>

namespace dl {

class EdgeSmoothing;

struct TargetShape {
  int width = 0, height = 0;  ///< Of the window, in pixels.
  float scale = 1;            ///< Of the world's picture along each side, 0.5..1.
  int samples = 0;            ///< Multisampling; 0 for none.
  bool smoothing = false;     ///< The edge-smoothing pass over the finished picture.
};

class FrameTarget {
 public:
  FrameTarget();
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  /// Binds the world's target for `shape`, cleared, with its viewport set.
  void begin(const TargetShape& shape);
  /// Puts the world's picture on the window and leaves the window bound, at its full size.
  void finish();

  int width() const { return worldWidth_; }
  int height() const { return worldHeight_; }
  /// Samples a pixel in the target bound now (1 without multisampling).
  int samples() const { return samples_ > 0 ? samples_ : 1; }

 private:
  struct Buffers {
    unsigned framebuffer = 0, colour = 0, depth = 0;
  };
  void build(const TargetShape& shape);
  void release();

  TargetShape shape_;
  int worldWidth_ = 0, worldHeight_ = 0, samples_ = 0;
  bool built_ = false, multisampled_ = false, smoothing_ = false;
  Buffers multisample_;  // renderbuffers, multisampled
  Buffers picture_;      // a texture and a depth renderbuffer, one sample
  std::unique_ptr<EdgeSmoothing> edges_;
};

}  // namespace dl
