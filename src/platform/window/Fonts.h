#pragma once
// The fonts texts are drawn in: a regular and a bold face, each rendered at a
// small and a large size so that both small labels and big titles stay crisp.
// The sizes follow the window's scale, so a 4K window's text is rasterised at
// 4K sizes rather than magnified from 720p glyphs.
// They come from the system's DejaVu fonts; without them ImGui's own font serves
// for everything and bold is drawn twice, a pixel apart.
struct ImFont;

namespace dl {

class Fonts {
 public:
  /// Adds the fonts to ImGui's atlas at a scale of 1; call before the first interface frame.
  Fonts();

  /// Rasterises the faces again when the interface's scale (window pixels per canvas
  /// pixel) has changed; call between interface frames.
  void fitScale(float scale);

  /// The face to draw `pixels`-high text in.
  ImFont* pick(bool bold, float pixels) const;
  /// Whether `pick(true, ...)` gives a true bold face.
  bool hasBold() const { return hasBold_; }

 private:
  static constexpr float kSmall = 18, kLarge = 44;
  void load(float scale);

  float scale_ = 0;
  ImFont* regular_[2] = {};
  ImFont* bold_[2] = {};
  bool hasBold_ = false;
};

}  // namespace dl
