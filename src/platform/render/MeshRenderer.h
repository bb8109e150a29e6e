#pragma once
// Draws its object: as its `model` (assets/models/<name>.glb, at the model's own
// size and in its own materials) when it names one, or else as a simple shape of
// `size` (metres, before the object's scale) centred on the object, in `color`.
// Shapes are what the renderer builds itself: a unit box, sphere, capsule and
// cylinder, and a flat plane on the object's x-z plane; they serve colliders'
// stand-ins and debugging. A `texture` covers a shape (ground, road) in place of
// its colour, which stays the shape's colour on the minimap, repeating
// every `textureTile` metres along the object's own x and z, or along the world's
// with `worldTexture`, so that grounds laid side by side join without a seam.
// Ground and road slabs set `castShadows` off: they only take shadows, and
// drawing them into the sun's shadow map would cost the most for nothing.
#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/render/Model.h"

namespace dl {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr std::array kMeshShapeNames{"box", "sphere", "capsule", "cylinder", "plane"};
template <>
struct FieldTraits<MeshShape> : NamedEnumTraits<MeshShape, kMeshShapeNames> {};

/// A model named in scene data; a missing or malformed file refuses the scene.
template <>
struct FieldTraits<const Model*> {
  static constexpr const char* name = "model";
  static void read(const Model*& v, const nlohmann::json& j, ReferenceResolver& r);
  static nlohmann::json write(const Model* const& v);
  static void copy(const Model*& to, const Model* const& from, const CopyMap&) { to = from; }
};

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  const Model* model = nullptr;
  Color color;
  Vec3 size{1, 1, 1};
  const Picture* texture = nullptr;
  float textureTile = 4;
  bool worldTexture = false;
  bool castShadows = true;

  /// Moves one node of the model away from its rest (a wheel turning, a door
  /// swinging); false when the model has no node of that name.
  bool setNodeTransform(const std::string& node, const NodeTransform& transform);
  /// The node's transform in the current pose (its rest until moved).
  NodeTransform nodeTransform(const std::string& node) const;
  /// Every node's transform, for the animator to play clips into; starts at rest.
  std::vector<NodeTransform>& pose();
  /// Takes the pose `clip` gives `time` seconds in, with the nodes marked in
  /// `ownObject` at rest (objects of their own move for them). It is worked out
  /// only when the pose is read, so a model nobody draws costs nothing.
  void poseFromClip(const ModelAnimation& clip, float time, const std::vector<bool>& ownObject);
  /// The pose as drawn: empty while nothing has moved the model from its rest.
  const std::vector<NodeTransform>& currentPose() const;

  /// Lights it up in `tint` (linear light, above 1 to brighten), fading back to
  /// its own colours over `seconds` of game time: an animal that is hit.
  void flash(Color tint, float seconds);
  /// What its colours are multiplied by at game time `time`: white but in a flash.
  Color tintAt(double time) const;

 private:
  Color flashTint_{1, 1, 1, 1};
  double flashStart_ = 0;
  float flashSeconds_ = 0;
  struct ClipPose {
    const ModelAnimation* clip = nullptr;
    float time = 0;
    std::vector<bool> ownObject;
  };
  void settle() const;

  mutable std::vector<NodeTransform> pose_;
  const Model* posed_ = nullptr;
  mutable ClipPose pending_;  // taken but not yet worked out
};

}  // namespace dl
