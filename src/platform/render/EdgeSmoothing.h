#pragma once
// Smooths the jagged edges of a finished picture in one pass of six look-ups a
// pixel: where the brightness changes sharply, the pixel is blended with its
// neighbour across the edge. Far cheaper than four samples a pixel on a software renderer,
// at the price of slightly softer fine detail. Needs a current GL context.

namespace dl {

class EdgeSmoothing {
 public:
  EdgeSmoothing();
  ~EdgeSmoothing();
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  /// Draws `picture` (a texture of `width` × `height`) smoothed over the whole bound viewport.
  void draw(unsigned picture, int width, int height);

 private:
  unsigned program_ = 0, vao_ = 0;
  int texel_ = -1;
};

}  // namespace dl
