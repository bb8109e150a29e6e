#pragma once
// A light for the renderer: directional lights shine along their object's forward
// axis from infinitely far; point and spot lights reach `range` metres from their
// object, spot lights in a cone along its forward axis (headlights).
#include <array>

#include "platform/Component.h"
#include "platform/FieldTypes.h"

namespace dl {

enum class LightType { Directional, Spot, Point };
inline constexpr std::array kLightTypeNames{"directional", "spot", "point"};
template <>
struct FieldTraits<LightType> : NamedEnumTraits<LightType, kLightTypeNames> {};

class Light : public Component {
 public:
  /// "lightType" in scene data, where "type" names the component's class.
  LightType type = LightType::Directional;
  Color color;
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // full cone, degrees
};

}  // namespace dl
