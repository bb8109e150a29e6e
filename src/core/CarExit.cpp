#include "core/CarExit.h"

#include <array>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {

// Spots in the car's own space, nearest the driver's door first.
constexpr std::array kSpots{
    dl::Vec3{-1.7f, 0, 0.1f}, dl::Vec3{-2.2f, 0, 0.1f},  dl::Vec3{-1.7f, 0, 1.0f}, dl::Vec3{-1.7f, 0, -0.8f},
    dl::Vec3{1.7f, 0, 0.1f},  dl::Vec3{2.2f, 0, 0.1f},   dl::Vec3{0, 0, -3.3f},    dl::Vec3{0, 0, 3.3f},
    dl::Vec3{-2.8f, 0, 0.1f}, dl::Vec3{2.8f, 0, 0.1f},   dl::Vec3{-2.2f, 0, -2.8f}, dl::Vec3{2.2f, 0, -2.8f},
    dl::Vec3{-2.2f, 0, 2.8f}, dl::Vec3{2.2f, 0, 2.8f},   dl::Vec3{0, 0, -4.5f},    dl::Vec3{0, 0, 4.5f},
};
// Ground is looked for this far above and below the car's origin.
constexpr float kAbove = 2.5f, kBelow = 4.0f;
// Anything over the spot is looked for from this high up.
constexpr float kSky = 30.0f;
constexpr float kStandable = 0.7f;
constexpr float kSameSurface = 0.05f;
// The capsule's sides are felt at these fractions of its height, in eight directions.
constexpr std::array kFeelHeights{0.25f, 0.55f, 0.85f};
constexpr int kDirections = 8;

bool isCar(const dl::Object& o, const dl::Object& car) { return &o == &car || o.isDescendantOf(&car); }

}  // namespace

std::optional<dl::Vec3> CarExit::SpotBeside(const dl::Object& car, const Walker& walker) {
  dl::Vec3 middle = car.position();
  for (dl::Vec3 local : kSpots) {
    dl::Vec3 spot = car.transformPoint(local);
    if (!WayClear(car, middle, spot)) continue;
    if (auto at = FreeGround(car, spot, walker)) return at;
  }
  return std::nullopt;
}

// Every hit along the way belongs to the car.
bool CarExit::WayClear(const dl::Object& car, dl::Vec3 from, dl::Vec3 to) {
  dl::Vec3 way = to - from;
  float left = way.magnitude();
  dl::Vec3 dir = way * (1 / left);
  dl::RaycastHit hit;
  for (int tries = 0; tries < 8 && dl::Physics::raycast(from, dir, left, dl::Physics::allLayers, hit); ++tries) {
    if (!isCar(hit.collider->object(), car)) return false;
    from = hit.point + dir * 0.01f;
    left -= hit.distance + 0.01f;
  }
  return true;
}

std::optional<dl::Vec3> CarExit::FreeGround(const dl::Object& car, dl::Vec3 spot, const Walker& walker) {
  dl::RaycastHit ground;
  if (!dl::Physics::raycast(spot + dl::Vec3{0, kAbove, 0}, {0, -1, 0}, kAbove + kBelow, dl::Physics::allLayers, ground))
    return std::nullopt;
  if (ground.normal.y < kStandable || !ground.collider->standable || isCar(ground.collider->object(), car))
    return std::nullopt;
  // Nothing stands over the spot: from high up, the first thing met is that ground.
  dl::RaycastHit top;
  dl::Vec3 sky{spot.x, ground.point.y + kSky, spot.z};
  if (!dl::Physics::raycast(sky, {0, -1, 0}, kSky + 1, dl::Physics::allLayers, top) ||
      std::fabs(top.point.y - ground.point.y) > kSameSurface)
    return std::nullopt;
  for (float f : kFeelHeights) {
    dl::Vec3 axis = ground.point + dl::Vec3{0, walker.height * f, 0};
    for (int i = 0; i < kDirections; ++i) {
      float a = 6.2831853f * static_cast<float>(i) / kDirections;
      dl::RaycastHit side;
      if (dl::Physics::raycast(axis, {std::sin(a), 0, std::cos(a)}, walker.radius + 0.05f, dl::Physics::allLayers, side))
        return std::nullopt;
    }
  }
  return ground.point + dl::Vec3{0, walker.standHeight, 0};
}
