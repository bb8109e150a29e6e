#pragma once
// A line or block of text in its widget's rectangle. Rich-text tags stay in `text`
// (see RichText.h); plainText() is what the player reads.
#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Widget.h"

namespace dl {

/// The nine anchor points, named as anchors are.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };
inline constexpr auto kTextAlignmentNames = [] {
  std::array<const char*, 9> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kAnchorNames[i];
  return names;
}();
template <>
struct FieldTraits<TextAlignment> : NamedEnumTraits<TextAlignment, kTextAlignmentNames> {};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;
  Color color;
  TextAlignment alignment = TextAlignment::TopLeft;
  /// Off: tags are shown as typed.
  bool richText = true;

  std::string plainText() const;
  /// The runs to draw, in this text's colour and size where no tag says otherwise.
  std::vector<TextRun> runs() const;
};

}  // namespace dl
