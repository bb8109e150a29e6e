/*
 * Builds the transforms that carry a point from object to world, view and clip space, and tests
 * spheres against the resulting view volume. Products apply the right-hand matrix first, so a
 * view-projection is perspective times view, and Frustum reads its planes straight from that
 * product.
 */
#include "platform/render/Matrix.h"

#include <numbers>

namespace dl {

Mat4 Mat4::trs(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 out;
  // Each column is where a scaled unit axis lands after rotation; the bottom row stays that of the
  // identity.
  Vec3 axes[3] = {rotation * Vec3{scale.x, 0, 0}, rotation * Vec3{0, scale.y, 0}, rotation * Vec3{0, 0, scale.z}};
  for (int c = 0; c < 3; ++c) {
    out.at(0, c) = axes[c].x;
    out.at(1, c) = axes[c].y;
    out.at(2, c) = axes[c].z;
  }
  out.at(0, 3) = position.x;
  out.at(1, 3) = position.y;
  out.at(2, 3) = position.z;
  return out;
}

// The inverse of a rigid transform: the transposed rotation, then the position undone.
Mat4 Mat4::view(Vec3 position, Quat rotation) {
  Mat4 out;
  Vec3 axes[3] = {rotation * Vec3{1, 0, 0}, rotation * Vec3{0, 1, 0}, rotation * Vec3{0, 0, 1}};
  for (int r = 0; r < 3; ++r) {
    out.at(r, 0) = axes[r].x;
    out.at(r, 1) = axes[r].y;
    out.at(r, 2) = axes[r].z;
    out.at(r, 3) = -axes[r].dot(position);
  }
  return out;
}

// Dividing by 360 halves the angle and turns it into radians, so 90 degrees gives f = 1. The
// bottom row copies z into w, as cameras look along +z. With clips 1 and 3 the depth row is 2z -
// 3: z = 1 gives -1/1 = -1, and z = 3 gives 3/3 = 1.
Mat4 Mat4::perspective(float fieldOfViewDegrees, float aspect, float nearClip, float farClip) {
  float f = 1.0f / std::tan(fieldOfViewDegrees * std::numbers::pi_v<float> / 360.0f);
  Mat4 out;
  out.m.fill(0);
  out.at(0, 0) = f / aspect;
  out.at(1, 1) = f;
  out.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  out.at(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
  out.at(3, 2) = 1;
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(r, k) * o.at(k, c);
      out.at(r, c) = sum;
    }
  return out;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float v[4];
  for (int r = 0; r < 4; ++r) v[r] = at(r, 0) * p.x + at(r, 1) * p.y + at(r, 2) * p.z + at(r, 3);
  // A w of 0 has no finite point, so the coordinates are then left undivided.
  float w = v[3] != 0 ? v[3] : 1;
  return {v[0] / w, v[1] / w, v[2] / w};
}

// Leaves out the translation column, as a direction has no position.
Vec3 Mat4::transformVector(Vec3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Gribb and Hartmann: each plane is the last row plus or minus one of the others.
Frustum::Frustum(const Mat4& vp) {
  for (int i = 0; i < 6; ++i) {
    int row = i / 2;
    float sign = i % 2 ? -1.0f : 1.0f;
    Vec3 n{vp.at(3, 0) + sign * vp.at(row, 0), vp.at(3, 1) + sign * vp.at(row, 1), vp.at(3, 2) + sign * vp.at(row, 2)};
    float d = vp.at(3, 3) + sign * vp.at(row, 3);
    float length = n.magnitude();
    // Normals point inwards, and dividing by their length makes the plane's value a true distance
    // that can be compared with a radius.
    planes_[i] = {n / length, d / length};
  }
}

bool Frustum::intersectsSphere(Vec3 centre, float radius) const {
  for (const Plane& p : planes_)
    if (p.normal.dot(centre) + p.offset < -radius) return false;
  return true;
}

// Only the sign of the dot product with `light` counts, so its length does not matter. A sphere
// outside a plane is ruled out when the light runs along that plane or further out.
bool Frustum::mayShadow(Vec3 centre, float radius, Vec3 light) const {
  for (const Plane& p : planes_)
    if (p.normal.dot(centre) + p.offset < -radius && p.normal.dot(light) <= 0) return false;
  return true;
}

}  // namespace dl
