/*
 * Finds where a ray first meets a box, sphere, capsule or triangle list. rayShape picks the test
 * by kind, and each test gives the entry distance and surface normal or reports a miss. The
 * distances are true lengths only for a unit direction, which the sphere formula also assumes.
 */
#include "platform/physics/ShapeRay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dl {

namespace {

constexpr float kParallel = 1e-8f;

float axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

Vec3 unitAxis(int i, float sign) {
  return {i == 0 ? sign : 0.0f, i == 1 ? sign : 0.0f, i == 2 ? sign : 0.0f};
}

// Cuts the ray with three pairs of planes, keeping the latest entry and earliest exit. With half
// extent 0.5, starting at z = -3 along +Z, it enters at 2.5, leaves at 3.5 and gets normal -Z.
bool rayBox(Vec3 half, Vec3 o, Vec3 d, ShapeRayHit& hit) {
  float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
  int nearAxis = -1;
  for (int i = 0; i < 3; ++i) {
    float h = std::fabs(axis(half, i)), oi = axis(o, i), di = axis(d, i);
    // A ray parallel to this pair of planes can't cross them, so it misses or the axis sets no
    // limit; this also avoids dividing by zero.
    if (std::fabs(di) < kParallel) {
      if (std::fabs(oi) > h) return false;
      continue;
    }
    float t1 = (-h - oi) / di, t2 = (h - oi) / di;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tNear) {
      tNear = t1;
      nearAxis = i;
    }
    tFar = std::min(tFar, t2);
  }
  // A negative entry means the box is behind the origin or contains it.
  if (nearAxis < 0 || tNear > tFar || tNear < 0) return false;
  hit.distance = tNear;
  hit.normal = unitAxis(nearAxis, axis(d, nearAxis) > 0 ? -1.0f : 1.0f);
  return true;
}

// Entry distance into a sphere; negative when the ray misses or starts inside.
float sphereEntry(Vec3 centre, float r, Vec3 o, Vec3 d) {
  Vec3 m = o - centre;
  // With radius 1 and the origin 3 short of the centre, b = -3, c = 8 and disc = 1, giving entry
  // at 2.
  float b = m.dot(d), c = m.sqrMagnitude() - r * r;
  float disc = b * b - c;
  if (c < 0 || disc < 0) return -1;
  return -b - std::sqrt(disc);
}

bool raySphere(float r, Vec3 o, Vec3 d, ShapeRayHit& hit) {
  float t = sphereEntry({}, r, o, d);
  if (t < 0) return false;
  hit.distance = t;
  hit.normal = (o + d * t).normalized();
  return true;
}

bool insideCapsule(float r, float h, Vec3 o) {
  Vec3 nearest{0, std::clamp(o.y, -h, h), 0};
  return (o - nearest).sqrMagnitude() < r * r;
}

// A capsule is a side wall and two end spheres; the ray enters it where it first
// enters any of them.
bool rayCapsule(float r, float height, Vec3 o, Vec3 d, ShapeRayHit& hit) {
  // Half the length of the straight wall: height 2 and radius 0.5 give 0.5. A height below the
  // diameter leaves a sphere.
  float h = std::max(height * 0.5f - r, 0.0f);
  // Needed up front, since a ray starting within the wall could still enter an end sphere from
  // inside the capsule.
  if (insideCapsule(r, h, o)) return false;
  float best = std::numeric_limits<float>::infinity();
  Vec3 centre;
  float a = d.x * d.x + d.z * d.z;
  if (a > kParallel) {
    float b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r;
    float disc = b * b - a * c;
    float t = disc >= 0 ? (-b - std::sqrt(disc)) / a : -1;
    float y = o.y + d.y * t;
    // Wall hits beyond the straight section are dropped; the end spheres cover those regions.
    if (t >= 0 && y >= -h && y <= h) {
      best = t;
      centre = {0, y, 0};
    }
  }
  for (float end : {-h, h}) {
    float t = sphereEntry({0, end, 0}, r, o, d);
    if (t >= 0 && t < best) {
      best = t;
      centre = {0, end, 0};
    }
  }
  if (!std::isfinite(best)) return false;
  hit.distance = best;
  hit.normal = (o + d * best - centre).normalized();
  return true;
}

// Solves for the hit's weights u and v along two edges. Dividing by the signed det accepts both
// windings, and leftover corners short of a triangle are ignored.
bool rayTriangles(const std::vector<Vec3>& corners, Vec3 o, Vec3 d, ShapeRayHit& hit) {
  bool found = false;
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    Vec3 e1 = corners[i + 1] - corners[i], e2 = corners[i + 2] - corners[i];
    Vec3 p = d.cross(e2);
    float det = e1.dot(p);
    if (std::fabs(det) < kParallel) continue;
    Vec3 s = o - corners[i];
    float u = s.dot(p) / det;
    Vec3 q = s.cross(e1);
    float v = d.dot(q) / det;
    float t = e2.dot(q) / det;
    if (u < 0 || v < 0 || u + v > 1 || t < 0 || (found && t >= hit.distance)) continue;
    Vec3 n = e1.cross(e2).normalized();
    hit.distance = t;
    hit.normal = n.dot(d) > 0 ? -n : n;
    found = true;
  }
  return found;
}

}  // namespace

bool rayShape(const ShapePart& part, Vec3 origin, Vec3 direction, float maxDistance, ShapeRayHit& hit) {
  ShapeRayHit found;
  bool ok = false;
  switch (part.kind) {
    case ShapeKind::Box: ok = rayBox(part.halfExtents, origin, direction, found); break;
    case ShapeKind::Sphere: ok = raySphere(part.radius, origin, direction, found); break;
    case ShapeKind::Capsule: ok = rayCapsule(part.radius, part.height, origin, direction, found); break;
    case ShapeKind::Mesh: ok = rayTriangles(part.triangles, origin, direction, found); break;
  }
  if (!ok || found.distance > maxDistance) return false;
  // Written only on success, so a miss leaves the caller's hit untouched.
  hit = found;
  return true;
}

}  // namespace dl
