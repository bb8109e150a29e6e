#pragma once
// A model read from a glTF 2.0 binary file (assets/models/<name>.glb) once and
// kept for the engine's life, like pictures: its meshes with their materials
// (base colour, vertex colours, a base-colour texture), its node hierarchy with
// names, and its animations. The renderer puts it into GPU buffers on first use.
//
// A file's coordinates are the game's as they stand: +x right, +y up, +z forward,
// metres (the model script writes them so; see tools/models/README.md), with
// triangles winding outwards as the renderer's shapes do.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Matrix.h"

namespace dl {

struct Picture;

struct ModelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  Color color;  ///< Vertex colour (white where the file has none).
  float u = 0, v = 0;
};

struct ModelPrimitive {
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< Triangles.
  int material = -1;                   ///< Index into Model::materials, or -1 for plain white.
};

struct ModelMesh {
  std::vector<ModelPrimitive> primitives;
  Vec3 centre;  ///< Bounding sphere, in the mesh's own space.
  float radius = 0;
};

struct ModelMaterial {
  std::string name;
  Color baseColor;
  int texture = -1;    ///< Index into Model::textures, or -1.
  /// A picture in place of the texture, repeating every `worldTile` metres along
  /// the world's x and z: ground that joins its neighbours without a seam.
  const Picture* picture = nullptr;
  float worldTile = 0;
  bool blend = false;  ///< See-through: drawn after the opaque world.
};

struct ModelTexture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

/// A node's own transform, relative to its parent.
struct NodeTransform {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  Mat4 matrix() const { return Mat4::trs(position, rotation, scale); }
};

struct ModelNode {
  std::string name;
  int parent = -1;  ///< Parents come before their children.
  int mesh = -1;    ///< Index into Model::meshes, or -1 for a node that only groups or marks a place.
  NodeTransform rest;
  Mat4 restWorld;  ///< The node in model space at rest.
};

struct ModelChannel {
  enum class Path { Position, Rotation, Scale };
  int node = -1;
  Path path = Path::Position;
  std::vector<float> times;   ///< Seconds, rising.
  std::vector<float> values;  ///< Three floats a key (four for rotations).
  /// Moves the channel's part of `node` to where it is `time` seconds in; nothing without keys.
  void apply(float time, NodeTransform& node) const;
};

struct ModelAnimation {
  std::string name;
  float duration = 0;
  std::vector<ModelChannel> channels;
  /// Moves the animated nodes of `pose` to where the clip has them `time` seconds in (clamped to the clip).
  void apply(float time, std::vector<NodeTransform>& pose) const;
};

class Model {
 public:
  std::string name;
  std::filesystem::path file;
  std::vector<ModelNode> nodes;
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelTexture> textures;
  std::vector<ModelAnimation> animations;
  Vec3 boundsMin, boundsMax;  ///< Of every mesh at rest, in model space.

  /// Reads the file; throws ModelError naming it when it is missing or not a model.
  static Model load(const std::string& name, const std::filesystem::path& file);

  /// The node's index, or -1 when the model has no node of that name.
  int node(const std::string& nodeName) const;
  const ModelAnimation* animation(const std::string& clip) const;
  /// Every node's rest transform, to start a pose from.
  std::vector<NodeTransform> restPose() const;
  /// The nodes in model space for a pose of their own transforms.
  std::vector<Mat4> worldPose(const std::vector<NodeTransform>& pose) const;
};

}  // namespace dl
