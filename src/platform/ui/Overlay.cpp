/*
 * Registers the overlay's fields for scene data; the component holds settings and has no behaviour
 * of its own here.
 */
#include "platform/ui/Overlay.h"

#include "platform/Registration.h"

namespace dl {

DL_COMPONENT(Overlay) {
  cls.field("closeButton", &Overlay::closeButton).field("holdsControls", &Overlay::holdsControls)
      .field("holdsKeys", &Overlay::holdsKeys);
}

}  // namespace dl
