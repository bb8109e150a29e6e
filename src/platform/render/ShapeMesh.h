#pragma once
// The unit shapes the renderer draws MeshRenderers with, centred on the origin and
// one metre across: a box, a sphere, a cylinder, a capsule and a plane on x-z.
//
// The capsule is two metres high: its round halves sit kCapsuleHalfOffset above
// and below the middle, joined by a straight part, and carry capSign +1 and -1,
// so the renderer can move them closer or further apart along y and one mesh
// serves capsules of every length with round ends.
// Triangles wind so that, seen from outside, (b - a) × (c - a) points along the
// outward normal.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Math.h"
#include "platform/render/MeshRenderer.h"

namespace dl {

/// How finely round shapes are cut: far shapes cover few pixels and need few triangles.
enum class ShapeDetail { High, Medium, Low };
inline constexpr int kShapeDetails = 3;

/// The detail a shape of bounding `radius` needs `distance` away, where one metre
/// at one metre's distance covers `focalPixels`; nothing when it would cover less
/// than a pixel.
std::optional<ShapeDetail> detailOnScreen(float radius, float distance, float focalPixels);

struct ShapeVertex {
  Vec3 position;
  Vec3 normal;
  float capSign = 0;
};

struct ShapeMesh {
  static constexpr float kCapsuleHalfOffset = 0.5f;

  std::vector<ShapeVertex> vertices;
  std::vector<std::uint16_t> indices;

  static ShapeMesh build(MeshShape shape, ShapeDetail detail = ShapeDetail::High);
  /// Whether the shape is round, so that its detail makes a difference.
  static bool isRound(MeshShape shape) { return shape != MeshShape::Box && shape != MeshShape::Plane; }
};

}  // namespace dl
