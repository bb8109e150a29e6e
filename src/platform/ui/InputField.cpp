/*
 * Edits a field's text under a character limit and calls the end-of-edit bindings. Typing goes
 * through setText, which applies the limit but does not ask whether the field is editable; callers
 * acting for the player ask first.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/CanvasGroup.h"

namespace dl {

// The limit counts characters, not bytes: a multi-byte letter is never cut in half.
static std::string cut(const std::string& s, int limit) {
  if (limit <= 0) return s;
  int count = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 letter and are not counted. With limit 2, "aéb" is
  // cut at byte 3, where the third letter starts, so both bytes of "é" stay.
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && count++ == limit) return s.substr(0, i);
  return s;
}

void InputField::setText(std::string value) { text = cut(value, characterLimit); }

void InputField::type(const std::string& typed) {
  if (isEditable()) setText(text + typed);
}

void InputField::endEdit() {
  if (isEditable()) Binding::callAll(onEndEdit, text);
}

bool InputField::isEditable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(object());
}

DL_COMPONENT(InputField) {
  cls.field("text", &InputField::text)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("onEndEdit", &InputField::onEndEdit)
      .op("SetText", &InputField::setText)
      .op("EndEdit", &InputField::endEdit);
}

}  // namespace dl
