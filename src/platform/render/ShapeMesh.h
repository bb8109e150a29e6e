#pragma once
// The unit shapes the renderer draws MeshRenderers with, centred on the origin and
// one metre across: a box, a sphere, a cylinder, a capsule and a plane on x-z.
//
// A capsule's two halves carry capSign -1 and +1: the renderer moves each half
// apart along y, so one mesh serves capsules of every length with round caps.
// Triangles wind so that, seen from outside, (b - a) × (c - a) points along the
// outward normal.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/render/MeshRenderer.h"

namespace dl {

struct ShapeVertex {
  Vec3 position;
  Vec3 normal;
  float capSign = 0;
};

struct ShapeMesh {
  std::vector<ShapeVertex> vertices;
  std::vector<std::uint16_t> indices;

  static ShapeMesh build(MeshShape shape);
};

}  // namespace dl
