#pragma once
// The rich-text tags that texts keep in their strings: <b>, <i>, <size=N> and
// <color=#rrggbb>, <color=#rrggbbaa> or <color=red>. Anything else between angle
// brackets, and a closing tag that does not close the innermost open one, is
// ordinary text, so "<3" and "a < b > c" read as written.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace dl {

struct TextStyle {
  Color color;
  bool bold = false;
  bool italic = false;
  int size = 0;
  bool operator==(const TextStyle&) const = default;
};

/// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

class RichText {
 public:
  /// The text split into runs, starting from the `base` style.
  static std::vector<TextRun> parse(const std::string& text, const TextStyle& base = {});
  /// The text without its tags, as the player reads it.
  static std::string strip(const std::string& text);
  /// "#rrggbb", "#rrggbbaa" or a colour name; false leaves `out` alone.
  static bool parseColor(const std::string& text, Color& out);
};

}  // namespace dl
