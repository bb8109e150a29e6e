#pragma once
// A 4 × 4 matrix for the renderer, column-major as OpenGL reads it. World space is
// left-handed like the scene's: x right, y up, z forward; cameras look along +z.
#include <array>

#include "platform/Math.h"

namespace dl {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }

  /// Translation, then rotation, then scale, as an object's transform applies them.
  static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
  /// World to view space of a camera at `position` turned by `rotation`.
  static Mat4 view(Vec3 position, Quat rotation);
  /// View to clip space; depth maps `nearClip` to -1 and `farClip` to 1.
  static Mat4 perspective(float fieldOfViewDegrees, float aspect, float nearClip, float farClip);

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(Vec3 p) const;  // with the perspective divide
  Vec3 transformVector(Vec3 v) const;
  Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }
  Vec3 translation() const { return column(3); }
};

/// The six planes of a view-projection's frustum, for culling by bounding sphere.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProjection);
  bool intersectsSphere(Vec3 centre, float radius) const;
  /// Whether light travelling along `light` past the sphere may fall inside: a sphere
  /// outside a side that the light leads away from casts no shadow in view.
  bool mayShadow(Vec3 centre, float radius, Vec3 light) const;

 private:
  struct Plane {
    Vec3 normal;
    float offset;
  };
  std::array<Plane, 6> planes_;
};

}  // namespace dl
