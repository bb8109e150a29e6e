#pragma once
// Lays a rich text out in its widget's rectangle: words wrap at the rectangle's
// width, line breaks in the text start new lines, and the block sits where the
// text's alignment puts it. Sizes and positions are reference pixels; how wide a
// piece of text is comes from the caller, so layout needs no font.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace dl {

/// A stretch of one style on one line, at its top-left corner relative to the rectangle.
struct PlacedText {
  std::string text;
  TextStyle style;
  float size = 0;
  float x = 0, y = 0;
  bool operator==(const PlacedText&) const = default;
};

class TextLayout {
 public:
  static constexpr float kLineSpacing = 1.2f;  ///< Line height per unit of font size.
  using Measure = std::function<float(std::string_view text, const TextStyle& style, float size)>;

  /// `baseSize` is the size of runs that give none of their own.
  static std::vector<PlacedText> layout(const std::vector<TextRun>& runs, float baseSize, float width, float height,
                                        TextAlignment alignment, const Measure& measure);
};

}  // namespace dl
