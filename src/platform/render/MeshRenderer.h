#pragma once
// Draws its object as a simple shape of `size` (metres, before the object's scale)
// centred on the object, or, when `mesh` names a model file under resources/, as
// that model. Shapes are what the renderer builds itself: a unit box, sphere,
// capsule and cylinder, and a flat plane on the object's x-z plane.
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/FieldTypes.h"

namespace dl {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr std::array kMeshShapeNames{"box", "sphere", "capsule", "cylinder", "plane"};
template <>
struct FieldTraits<MeshShape> : NamedEnumTraits<MeshShape, kMeshShapeNames> {};

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  std::string mesh;
  Color color;
  Vec3 size{1, 1, 1};
};

}  // namespace dl
