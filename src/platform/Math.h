#pragma once
// Small vector, quaternion and colour types shared by the engine and the game.
#include <cmath>
#include <numbers>

namespace dl {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vec3&) const = default;

  constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  constexpr float sqrMagnitude() const { return dot(*this); }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vec3 normalized() const {
    float m = magnitude();
    return m > 1e-6f ? *this / m : Vec3{};
  }
  static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
};

/// Unit quaternion. Euler angles are in degrees and applied in the order Z, X, Y,
/// like a camera that yaws about Y, then pitches about X, then rolls about Z.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat identity() { return {}; }
  static Quat axisAngle(Vec3 axis, float degrees);
  static Quat euler(Vec3 degrees);
  /// Rotation that looks along `forward` (+Z) with `up` roughly up.
  static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

  Vec3 eulerDegrees() const;
  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  bool operator==(const Quat&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

}  // namespace dl
