/*
 * Builds, combines and applies quaternion rotations, and converts them to and from Euler degrees.
 * Conversion assumes unit length, which normalized() restores.
 */
#include "platform/Math.h"

#include <algorithm>
#include <numbers>

namespace dl {

namespace {

float wrapDegrees(float d) {
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
  d = std::fmod(d, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
}  // namespace

Quat Quat::axisAngle(Vec3 axis, float degrees) {
  Vec3 a = axis.normalized();
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
  return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return {};
  float yaw = std::atan2(f.x, f.z) * kRadToDeg;
  // A positive turn about X tips +Z downwards, hence the minus: looking straight up gives a pitch
  // of -90.
  float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
  (void)up;
  return euler({pitch, yaw, 0});
}

Vec3 Quat::eulerDegrees() const {
  // Inverse of euler(): R = Ry * Rx * Rz.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the value just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey, ez;
  if (std::fabs(sinX) < 0.9999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // Near a pitch of ±90, yaw and roll turn about the same axis. Roll is set to 0 and yaw takes
    // the combined turn.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 q{x, y, z};
  Vec3 t = q.cross(v) * 2.0f;
  return v + t * w + q.cross(t);
}

Quat Quat::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // A zero quaternion has no direction to keep, so it becomes the identity.
  return m > 0 ? Quat{x / m, y / m, z / m, w / m} : Quat{};
}

}  // namespace dl
