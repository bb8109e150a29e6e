/*
 * Builds the vertices and outward-wound triangles of the unit shapes, and picks how finely to cut
 * them from their size on screen. ShapeMesh::build hands an empty mesh to a Builder, whose methods
 * append to it: vertices go in first, then triangles refer to them by index. Winding is settled in
 * one place, where a triangle is checked against its vertices' normals, so shape code may list
 * corners in either direction but must supply normals that point outwards.
 */
#include "platform/render/ShapeMesh.h"

#include <numbers>

namespace dl {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Segments around and rings from pole to pole (even, so a capsule splits at its waist).
struct Tessellation {
  // At High a full sphere has 11 rows of 17 vertices, 187 in all, well within the 16-bit indices.
  int segments, rings;
};
Tessellation tessellation(ShapeDetail d) {
  switch (d) {
    case ShapeDetail::High: return {16, 10};
    case ShapeDetail::Medium: return {10, 6};
    case ShapeDetail::Low: return {6, 4};
  }
  return {16, 10};
}

class Builder {
 public:
  Builder(ShapeMesh& mesh, ShapeDetail detail)
      : mesh_(mesh), segments_(tessellation(detail).segments), rings_(tessellation(detail).rings) {}

  std::uint16_t vertex(Vec3 position, Vec3 normal, float capSign = 0) {
    mesh_.vertices.push_back({position, normal, capSign});
    return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
  }

  // Winds the triangle outwards whatever order it is given in; drops slivers at the poles.
  void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const auto& v = mesh_.vertices;
    Vec3 n = (v[b].position - v[a].position).cross(v[c].position - v[a].position);
    // The cross product is as long as twice the triangle's area. At a pole two corners coincide,
    // so it is nearly zero and has no usable direction.
    if (n.sqrMagnitude() < 1e-12f) return;
    if (n.dot(v[a].normal + v[b].normal + v[c].normal) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // A flat face: `normal` out, `u` and `v` half-edges along it.
  void face(Vec3 centre, Vec3 normal, Vec3 u, Vec3 v) {
    // These four calls may run in any order, so the vertex order in the mesh can vary, but each
    // index still belongs to its own corner.
    quad(vertex(centre - u - v, normal), vertex(centre + u - v, normal), vertex(centre + u + v, normal),
         vertex(centre - u + v, normal));
  }

  // Rings of latitude from `fromRing` to `toRing` (0 is the top pole) of a sphere of radius 0.5.
  void sphereBand(int fromRing, int toRing, float capSign) {
    int first = static_cast<int>(mesh_.vertices.size());
    for (int i = fromRing; i <= toRing; ++i) {
      float theta = kPi * static_cast<float>(i) / rings_;
      // The last column repeats the first one's position at a full turn, so connectRings needs no
      // wrap-around.
      for (int j = 0; j <= segments_; ++j) {
        float phi = 2 * kPi * static_cast<float>(j) / segments_;
        Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        vertex(n * 0.5f + Vec3{0, capSign * ShapeMesh::kCapsuleHalfOffset, 0}, n, capSign);
      }
    }
    connectRings(first, toRing - fromRing);
  }

  void connectRings(int first, int bands) {
    int row = segments_ + 1;
    for (int i = 0; i < bands; ++i)
      for (int j = 0; j < segments_; ++j) {
        auto at = [&](int r, int s) { return static_cast<std::uint16_t>(first + r * row + s); };
        quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
  }

  void sphere() { sphereBand(0, rings_, 0); }

  // At High the top half takes rings 0 to 5 and the bottom half 5 to 10. Both include the equator,
  // so each half has its own rim to move with.
  void capsule() {
    sphereBand(0, rings_ / 2, 1);
    capsuleWaist();
    sphereBand(rings_ / 2, rings_, -1);
  }

  void cylinder() {
    for (float y : {0.5f, -0.5f}) {
      Vec3 n{0, y * 2, 0};
      std::uint16_t centre = vertex({0, y, 0}, n);
      std::uint16_t start = static_cast<std::uint16_t>(mesh_.vertices.size());
      for (int j = 0; j <= segments_; ++j) vertex(ring(j, y), n);
      for (int j = 0; j < segments_; ++j) triangle(centre, start + j, start + j + 1);
    }
    int first = static_cast<int>(mesh_.vertices.size());
    // The sides repeat the rim positions with radial normals, because the caps' vertices point
    // along y. ring(j, 0) is 0.5 long, so doubling it gives a unit normal.
    for (float y : {0.5f, -0.5f})
      for (int j = 0; j <= segments_; ++j) vertex(ring(j, y), ring(j, 0) * 2.0f);
    connectRings(first, 1);
  }

 private:
  // The two rings where a capsule's halves meet, joined by the straight part.
  void capsuleWaist() {
    int first = static_cast<int>(mesh_.vertices.size());
    for (float sign : {1.0f, -1.0f})
      for (int j = 0; j <= segments_; ++j) {
        float phi = 2 * kPi * static_cast<float>(j) / segments_;
        Vec3 n{std::cos(phi), 0, std::sin(phi)};
        vertex(n * 0.5f + Vec3{0, sign * ShapeMesh::kCapsuleHalfOffset, 0}, n, sign);
      }
    connectRings(first, 1);
  }

  Vec3 ring(int j, float y) const {
    float phi = 2 * kPi * static_cast<float>(j) / segments_;
    return {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)};
  }

  ShapeMesh& mesh_;
  int segments_, rings_;
};

void buildBox(Builder& b) {
  const Vec3 axes[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
  for (int a = 0; a < 3; ++a)
    for (float sign : {1.0f, -1.0f}) {
      // The axes are half a metre long, so doubling gives a unit normal. On the negative sides u ×
      // v points inwards and triangle() swaps the winding.
      Vec3 n = axes[a] * (2 * sign);
      b.face(axes[a] * sign, n, axes[(a + 1) % 3], axes[(a + 2) % 3]);
    }
}

}  // namespace

std::optional<ShapeDetail> detailOnScreen(float radius, float distance, float focalPixels) {
  if (distance <= radius) return ShapeDetail::High;
  // This is the radius in pixels, so 0.5 means one pixel across. Radius 0.5 at distance 10 with
  // focalPixels 1000 gives 50, which is Medium; exactly 80 is still Medium and exactly 20 is Low.
  float pixels = radius * focalPixels / distance;
  if (pixels < 0.5f) return std::nullopt;
  if (pixels > 80) return ShapeDetail::High;
  return pixels > 20 ? ShapeDetail::Medium : ShapeDetail::Low;
}

ShapeMesh ShapeMesh::build(MeshShape shape, ShapeDetail detail) {
  ShapeMesh mesh;
  Builder b(mesh, detail);
  switch (shape) {
    case MeshShape::Box: buildBox(b); break;
    case MeshShape::Sphere: b.sphere(); break;
    case MeshShape::Capsule: b.capsule(); break;
    case MeshShape::Cylinder: b.cylinder(); break;
    case MeshShape::Plane: b.face({}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}); break;
  }
  return mesh;
}

}  // namespace dl
