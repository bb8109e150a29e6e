/*
 * Turns a terrain's fields into a ground shape, a triangle list and a drawable model cut into
 * chunks of rows. The three are built together on first need and kept in a cache that terrains
 * share, keyed by the values that go into them, so equal terrains use one result. built_ remembers
 * this component's entry until fieldsChanged() clears it.
 */
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace dl {

namespace {

// Rows of grid cells a chunk holds: short enough that the camera leaves most
// of a long section out, long enough to keep the draw calls few.
constexpr int kChunkRows = 16;

// Everything the built data depends on must go into this text, or two different terrains would
// share one entry. Nine digits are enough to tell any two floats apart; the texture counts by its
// name.
std::string keyOf(const TerrainSettings& s, const Terrain& t) {
  std::ostringstream key;
  key.precision(9);
  key << s.seed << ' ' << s.amplitude << ' ' << s.wavelength << ' ' << s.width << ' ' << s.length << ' ' << s.cell
      << ' ' << s.slant << ' ' << s.edge << ' ' << s.blend << ' ' << (t.texture ? t.texture->name : "") << ' '
      << t.textureTile << ' ' << t.dirtTint.r << ' ' << t.dirtTint.g << ' ' << t.dirtTint.b;
  for (const FlatZone& z : s.flatZones)
    key << " z" << z.from.x << ',' << z.from.z << ',' << z.to.x << ',' << z.to.z << ',' << z.radius;
  return key.str();
}

// Bare earth shows where the ground is steep or low; flat ground keeps the texture's own colours.
Color tintAt(const TerrainShape& shape, Vec3 p, Vec3 normal, Color dirt) {
  float amplitude = std::max(std::abs(shape.settings().amplitude), 0.01f);
  // A normal.y of 0.95 on ground not below 0 gives 0.05 * 14 = 0.7 bare; level ground one
  // amplitude down gives 0.5. The result blends each channel from 1, which leaves the texture
  // alone, to the dirt's.
  float bare = std::clamp((1 - normal.y) * 14 + std::max(0.0f, -p.y / amplitude) * 0.5f, 0.0f, 1.0f);
  return {1 + (dirt.r - 1) * bare, 1 + (dirt.g - 1) * bare, 1 + (dirt.b - 1) * bare, 1};
}

// Points run through lastRow and cells stop before it, so neighbouring chunks both hold the row
// where they meet and leave no gap. Normals come from the shape, not the chunk's own triangles, so
// they agree along that row.
ModelMesh chunk(const TerrainShape& shape, int firstRow, int lastRow, Color dirt) {
  ModelPrimitive p;
  p.material = 0;
  int columns = shape.columns();
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = 0; column <= columns; ++column) {
      Vec3 at = shape.point(column, row);
      Vec3 normal = shape.normal(at.x, at.z);
      p.vertices.push_back({at, normal, tintAt(shape, at, normal, dirt), 0, 0});
    }
  auto index = [&](int column, int row) { return static_cast<std::uint32_t>((row - firstRow) * (columns + 1) + column); };
  for (int row = firstRow; row < lastRow; ++row)
    for (int column = 0; column < columns; ++column) {
      std::uint32_t a = index(column, row), b = index(column + 1, row), c = index(column + 1, row + 1),
                    d = index(column, row + 1);
      // Both triangles share the diagonal from a to c and wind the same way; turning one round
      // would make it face the other side.
      p.indices.insert(p.indices.end(), {a, c, b, a, d, c});
    }
  ModelMesh mesh;
  Vec3 lo = p.vertices.front().position, hi = lo;
  for (const ModelVertex& v : p.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  mesh.centre = (lo + hi) * 0.5f;
  // Half the box's diagonal, so the sphere reaches every vertex.
  mesh.radius = Vec3::distance(lo, hi) * 0.5f;
  mesh.primitives.push_back(std::move(p));
  return mesh;
}

Model modelOf(const TerrainShape& shape, const Terrain& terrain, const std::string& name) {
  Model model;
  model.name = name;
  ModelMaterial ground;
  ground.name = "Ground";
  ground.picture = terrain.texture;
  ground.worldTile = terrain.texture ? std::max(terrain.textureTile, 0.01f) : 0;
  model.materials.push_back(ground);
  // The last chunk takes what is left: 40 rows make chunks 0 to 16, 16 to 32 and 32 to 40.
  for (int row = 0; row < shape.rows(); row += kChunkRows) {
    ModelNode node;
    node.name = "Chunk" + std::to_string(model.nodes.size());
    node.mesh = static_cast<int>(model.meshes.size());
    model.meshes.push_back(chunk(shape, row, std::min(row + kChunkRows, shape.rows()), terrain.dirtTint));
    model.nodes.push_back(node);
  }
  model.boundsMin = {-shape.settings().width * 0.5f, -shape.settings().amplitude, -shape.settings().length * 0.5f};
  model.boundsMax = -model.boundsMin;
  return model;
}

}  // namespace

struct Terrain::Built {
  TerrainShape shape;
  std::vector<Vec3> triangles;
  Model model;
};

TerrainSettings Terrain::settings() const {
  return {seed, amplitude, wavelength, width, length, cell, slant, edge, blend, flatZones};
}

// Entries are never removed and each Built has its own allocation, so the pointers held in built_
// and by renderers stay good as the map grows.
const Terrain::Built& Terrain::built() const {
  if (built_) return *built_;
  static std::map<std::string, std::unique_ptr<Built>> cache;
  TerrainSettings s = settings();
  std::string key = keyOf(s, *this);
  auto& slot = cache[key];
  if (!slot) {
    TerrainShape shape(s);
    slot = std::make_unique<Built>(Built{shape, shape.triangles(), modelOf(shape, *this, "terrain " + key)});
  }
  return *(built_ = slot.get());
}

const TerrainShape& Terrain::shape() const { return built().shape; }
const std::vector<Vec3>& Terrain::triangles() const { return built().triangles; }
const Model& Terrain::model() const { return built().model; }

void Terrain::showModel() {
  if (auto* renderer = object().getComponent<MeshRenderer>()) renderer->model = &model();
}

void Terrain::awake() { showModel(); }

void Terrain::fieldsChanged() {
  // Cleared first, or showModel() would get the old entry back.
  built_ = nullptr;
  showModel();
}

DL_COMPONENT(Terrain) {
  cls.field("seed", &Terrain::seed)
      .field("amplitude", &Terrain::amplitude)
      .field("wavelength", &Terrain::wavelength)
      .field("width", &Terrain::width)
      .field("length", &Terrain::length)
      .field("cell", &Terrain::cell)
      .field("slant", &Terrain::slant)
      .field("edge", &Terrain::edge)
      .field("blend", &Terrain::blend)
      .field("flatZones", &Terrain::flatZones)
      .field("texture", &Terrain::texture)
      .field("textureTile", &Terrain::textureTile)
      .field("dirtTint", &Terrain::dirtTint);
}

}  // namespace dl
