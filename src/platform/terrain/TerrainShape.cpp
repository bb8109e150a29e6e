#include "platform/terrain/TerrainShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dl {

namespace {

constexpr int kOctaves = 3;
// A value-noise octave with smoothstep blending changes at most this much per
// wavelength along any direction: 1.5 (the blend's steepest) × 2 (the value's
// range) × √2 (a diagonal).
constexpr float kOctaveSteepness = 4.25f;

std::uint32_t hash(std::uint32_t x, std::uint32_t z, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ z * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// -1..1 at a lattice point.
float lattice(std::uint32_t x, std::uint32_t z, std::uint32_t seed) {
  return static_cast<float>(hash(x, z, seed) >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

float smooth(float t) { return t * t * (3 - 2 * t); }

// A lattice coordinate, wrapped into the 32 bits the hash takes (as a cast to int32
// did for the map's own sizes): a terrain far wider than any map repeats its noise
// rather than overflow the cast.
std::uint32_t latticeIndex(float floored) {
  if (!std::isfinite(floored)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(static_cast<double>(floored), 4294967296.0)));
}

float valueNoise(float x, float z, std::uint32_t seed) {
  float fx = std::floor(x), fz = std::floor(z);
  std::uint32_t ix = latticeIndex(fx), iz = latticeIndex(fz);
  float sx = smooth(x - fx), sz = smooth(z - fz);
  float near = lattice(ix, iz, seed) + (lattice(ix + 1, iz, seed) - lattice(ix, iz, seed)) * sx;
  float far = lattice(ix, iz + 1, seed) + (lattice(ix + 1, iz + 1, seed) - lattice(ix, iz + 1, seed)) * sx;
  return near + (far - near) * sz;
}

float distanceToSegment(float x, float z, const FlatZone& zone) {
  float ax = zone.to.x - zone.from.x, az = zone.to.z - zone.from.z;
  float px = x - zone.from.x, pz = z - zone.from.z;
  float lengthSq = ax * ax + az * az;
  float t = lengthSq > 0 ? std::clamp((px * ax + pz * az) / lengthSq, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - ax * t, pz - az * t);
}

// Scene data sets the size and the cell: a grid of more points than this is
// made coarser to fit, rather than taking the memory of a mistyped size.
constexpr double kMostPoints = 1 << 20;

double divisions(float extent, float cell) {
  double n = std::ceil(static_cast<double>(extent) / std::max(static_cast<double>(cell), 0.5));
  return n >= 1 ? std::min(n, kMostPoints) : 1;
}

}  // namespace

TerrainShape::TerrainShape(TerrainSettings settings) : settings_(std::move(settings)) {
  double columns = divisions(settings_.width, settings_.cell), rows = divisions(settings_.length, settings_.cell);
  double shrink = std::max(1.0, std::sqrt((columns + 1) * (rows + 1) / kMostPoints));
  columns_ = std::max(1, static_cast<int>(columns / shrink));
  rows_ = std::max(1, static_cast<int>(rows / shrink));
}

float TerrainShape::noise(float x, float z) const {
  float total = 0, weight = 0, amount = 1, wavelength = std::max(settings_.wavelength, 1.0f);
  for (int octave = 0; octave < kOctaves; ++octave) {
    auto seed = static_cast<std::uint32_t>(settings_.seed) * 4u + static_cast<std::uint32_t>(octave);
    total += valueNoise(x / wavelength, z / wavelength, seed) * amount;
    weight += amount;
    amount *= 0.5f;
    wavelength *= 0.5f;
  }
  return total / weight;
}

// Measured as a distance (every term rises at most one metre a metre), so the
// nearest flat place alone sets how far the relief has risen.
float TerrainShape::freedom(float x, float z) const {
  const TerrainSettings& s = settings_;
  float across = s.width * 0.5f - std::abs(x);
  float along = (s.length * 0.5f - std::abs(z - s.slant * x)) / std::sqrt(1 + s.slant * s.slant);
  float room = std::min(across, along) - s.edge;
  for (const FlatZone& zone : s.flatZones) room = std::min(room, distanceToSegment(x, z, zone) - zone.radius);
  return smooth(std::clamp(room / std::max(s.blend, 0.01f), 0.0f, 1.0f));
}

float TerrainShape::height(float x, float z) const {
  float free = freedom(x, z);
  return free > 0 ? settings_.amplitude * noise(x, z) * free : 0.0f;
}

Vec3 TerrainShape::normal(float x, float z) const {
  constexpr float d = 0.5f;
  float dx = height(x + d, z) - height(x - d, z), dz = height(x, z + d) - height(x, z - d);
  return Vec3{-dx, 2 * d, -dz}.normalized();
}

float TerrainShape::maxSlope() const {
  float noiseSteepness = 0, weight = 0, amount = 1;
  for (int octave = 0; octave < kOctaves; ++octave) {
    noiseSteepness += amount * static_cast<float>(1 << octave);
    weight += amount;
    amount *= 0.5f;
  }
  noiseSteepness *= kOctaveSteepness / (weight * std::max(settings_.wavelength, 1.0f));
  return std::abs(settings_.amplitude) * (noiseSteepness + 1.5f / std::max(settings_.blend, 0.01f));
}

Vec3 TerrainShape::point(int column, int row) const {
  const TerrainSettings& s = settings_;
  float x = -s.width * 0.5f + s.width * static_cast<float>(column) / static_cast<float>(columns_);
  float z = -s.length * 0.5f + s.length * static_cast<float>(row) / static_cast<float>(rows_) + s.slant * x;
  return {x, height(x, z), z};
}

std::vector<Vec3> TerrainShape::triangles() const {
  std::vector<Vec3> grid;
  grid.reserve(static_cast<size_t>((columns_ + 1) * (rows_ + 1)));
  for (int row = 0; row <= rows_; ++row)
    for (int column = 0; column <= columns_; ++column) grid.push_back(point(column, row));
  auto at = [&](int column, int row) { return grid[static_cast<size_t>(row * (columns_ + 1) + column)]; };
  std::vector<Vec3> out;
  out.reserve(static_cast<size_t>(columns_ * rows_ * 6));
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      Vec3 a = at(column, row), b = at(column + 1, row), c = at(column + 1, row + 1), d = at(column, row + 1);
      out.insert(out.end(), {a, c, b, a, d, c});
    }
  return out;
}

}  // namespace dl
