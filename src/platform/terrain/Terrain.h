#pragma once
// Ground with gentle relief, generated when the scene loads from the fields
// below (TerrainShape gives the heights) and drawn by the object's
// MeshRenderer: the component hands it the generated model, in chunks the
// camera can leave out, covered by `texture` along the world's x and z so that
// neighbouring grounds join without a seam, and tinted towards `dirtTint` on
// slopes and in hollows. A TerrainCollider on the same object gives the same
// surface to physics. Grounds with the same fields share one model and one
// set of triangles for the engine's life.
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/terrain/TerrainShape.h"

namespace dl {

class Model;
struct Picture;

template <>
struct StructFields<FlatZone> {
  static constexpr const char* name = "flat zone";
  static constexpr auto members = std::tuple{Member{"from", &FlatZone::from, true}, Member{"to", &FlatZone::to, true},
                                             Member{"radius", &FlatZone::radius}};
};

class Terrain : public Component {
 public:
  int seed = 1;
  float amplitude = 2, wavelength = 120;
  float width = 100, length = 100, cell = 4;
  float slant = 0, edge = 10, blend = 30;
  /// A point zone gives the same place as `from` and `to`.
  std::vector<FlatZone> flatZones;
  const Picture* texture = nullptr;
  float textureTile = 8;
  Color dirtTint{0.8f, 0.66f, 0.5f, 1};

  void awake() override;
  void fieldsChanged() override;

  TerrainSettings settings() const;
  const TerrainShape& shape() const;
  /// The surface as triangles in the object's own space, three corners each.
  const std::vector<Vec3>& triangles() const;
  const Model& model() const;

 private:
  struct Built;
  const Built& built() const;
  void showModel();

  mutable const Built* built_ = nullptr;
};

}  // namespace dl
