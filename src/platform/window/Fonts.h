#pragma once
// The fonts texts are drawn in: a regular and a bold face, each rendered at a
// small and a large size so that both small labels and big titles stay crisp.
// They come from the system's DejaVu fonts; without them ImGui's own font serves
// for everything and bold is drawn twice, a pixel apart.
struct ImFont;

namespace dl {

class Fonts {
 public:
  /// Adds the fonts to ImGui's atlas; call before the first interface frame.
  Fonts();

  /// The face to draw `pixels`-high text in.
  ImFont* pick(bool bold, float pixels) const;
  /// Whether `pick(true, ...)` gives a true bold face.
  bool hasBold() const { return hasBold_; }

 private:
  static constexpr float kSmall = 18, kLarge = 44;
  ImFont* regular_[2] = {};
  ImFont* bold_[2] = {};
  bool hasBold_ = false;
};

}  // namespace dl
