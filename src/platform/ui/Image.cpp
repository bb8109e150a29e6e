/*
 * Registers Image as a component whose picture, tint and fill are set as named fields.
 */
#include "platform/ui/Image.h"

namespace dl {

DL_COMPONENT(Image) {
  cls.field("sprite", &Image::sprite).field("color", &Image::color).field("fillAmount", &Image::fillAmount);
}

}  // namespace dl
