/*
 * Gives a text as styled runs or as a plain string, parsing tags only while richText is on.
 */
#include "platform/ui/Text.h"

namespace dl {

std::vector<TextRun> Text::runs() const {
  TextStyle base{color, false, false, fontSize};
  // Empty text gives no runs, just as the parser does.
  if (!richText) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text, base}};
  return RichText::parse(text, base);
}

std::string Text::plainText() const { return richText ? RichText::strip(text) : text; }

DL_COMPONENT(Text) {
  cls.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("richText", &Text::richText);
}

}  // namespace dl
