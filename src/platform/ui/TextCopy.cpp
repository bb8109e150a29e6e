/*
 * Each frame copies the source's raw string, tags included, into a Text found on or below the
 * object.
 */
#include "platform/ui/TextCopy.h"

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/ui/Image.h"

namespace dl {

void TextCopy::update() {
  std::string shown = source ? source->text : std::string();
  if (Text* own = object().getComponentInChildren<Text>(true)) own->text = shown;
  // Only the Image is switched, not the object, so the box can return when the source has text
  // again.
  if (Image* box = object().getComponent<Image>()) box->setEnabled(!shown.empty());
}

DL_COMPONENT(TextCopy) { cls.field("source", &TextCopy::source); }

}  // namespace dl
