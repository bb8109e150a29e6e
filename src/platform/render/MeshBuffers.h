#pragma once
// The meshes the renderer draws, in GPU buffers: every unit shape at every detail,
// built at once, and each model's primitives and textures, put there the first
// time the model is drawn and kept while the renderer lives. Each mesh has its
// vertex array, with the instance attributes read from one shared buffer.
#include <map>
#include <vector>

#include "platform/render/Model.h"
#include "platform/render/ShapeMesh.h"

namespace dl {

struct Picture;

struct GpuMesh {
  unsigned vao = 0, vertices = 0, indices = 0;
  int indexCount = 0;
  bool wideIndices = false;
  unsigned texture = 0;  ///< Base-colour texture, or 0.
  float worldTile = 0;   ///< Metres a repeat of the texture along the world; 0: the mesh's own coordinates.
  bool blend = false;
  Color baseColor;
};

class MeshBuffers {
 public:
  static constexpr size_t kShapeMeshes = 5 * kShapeDetails;
  static constexpr int kInstanceFloats = 17;  // three matrix rows, colour, stretch

  /// `instances` is the buffer of per-instance values every mesh reads.
  explicit MeshBuffers(unsigned instances);
  ~MeshBuffers();
  MeshBuffers(const MeshBuffers&) = delete;
  MeshBuffers& operator=(const MeshBuffers&) = delete;

  static size_t shapeIndex(MeshShape shape, ShapeDetail detail) {
    return static_cast<size_t>(shape) * kShapeDetails + static_cast<size_t>(detail);
  }
  const GpuMesh& shape(size_t index) const { return shapes_[index]; }
  /// The primitives of one of the model's meshes.
  const std::vector<GpuMesh>& model(const Model& model, int mesh);
  /// A picture as a repeating, mipmapped texture in sRGB, or 0 when it cannot be read.
  unsigned picture(const Picture& picture);

  /// Draws `count` instances of the mesh, starting at instance `first` of the shared buffer.
  void draw(const GpuMesh& mesh, size_t first, size_t count) const;

 private:
  void upload(const Model& model);

  unsigned instances_;
  std::vector<GpuMesh> shapes_;
  std::map<const Model*, std::vector<std::vector<GpuMesh>>> models_;
  std::map<const Picture*, unsigned> pictures_;
  std::vector<unsigned> textures_;
};

}  // namespace dl
