/*
 * Registers the light's fields under the names that scene data uses for them.
 */
#include "platform/render/Light.h"

namespace dl {

DL_COMPONENT(Light) {
  cls.field("lightType", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle);
}

}  // namespace dl
