/*
 * Registers the marker's icon, size and color as fields under those names.
 */
#include "platform/kits/MinimapMarker.h"

#include "platform/Registration.h"

namespace dl {

DL_COMPONENT(MinimapMarker) {
  cls.field("icon", &MinimapMarker::icon).field("size", &MinimapMarker::size).field("color", &MinimapMarker::color);
}

}  // namespace dl
