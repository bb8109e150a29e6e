#include "core/CarRescue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/GameController.h"
#include "core/References.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kUpright = 0.7f;
constexpr float kStillSpeed = 0.5f;
// The car has its wheels on the ground while ground lies this close under its origin.
constexpr float kWheelsReach = 2.5f;
// Road is looked for from this high above a section's origin; ground more than
// kRoadLevel off the section's level is something standing on it (the barrier).
constexpr float kProbeHeight = 50;
constexpr float kRoadLevel = 0.5f;
constexpr float kStepPastObstacle = 4;
constexpr int kTries = 6;
// The car's origin stands this high above the road on its wheels.
constexpr float kRideHeight = 1.1f;

dl::Vec3 flat(dl::Vec3 v) { return {v.x, 0, v.z}; }

// The first hit straight down that is not the car itself.
bool groundBelow(const dl::Object& car, dl::Vec3 from, float reach, dl::RaycastHit& hit) {
  for (int tries = 0; tries < 4 && dl::Physics::raycast(from, {0, -1, 0}, reach, dl::Physics::allLayers, hit); ++tries) {
    const dl::Object& o = hit.collider->object();
    if (&o != &car && !o.isDescendantOf(&car)) return true;
    reach -= hit.distance + 0.01f;
    from = hit.point + dl::Vec3{0, -0.01f, 0};
  }
  return false;
}

struct RoadSpot {
  const dl::Object* section = nullptr;
  dl::Vec3 start, direction;
  float length = 0, along = 0, off = std::numeric_limits<float>::max();
};

// The nearest point of any placed section's road, its centre line seen from above.
RoadSpot nearestRoad(dl::Vec3 from) {
  RoadSpot best;
  References* r = References::Instance();
  if (!r) return best;
  for (size_t i = 0; i < r->enviroments.size() && i < r->directionPoint.size(); ++i) {
    const dl::Object* section = r->enviroments[i].get();
    const dl::Object* end = r->directionPoint[i].get();
    if (!section || !end || !section->activeInHierarchy()) continue;
    dl::Vec3 a = flat(section->position()), ab = flat(end->position()) - a;
    float length = ab.magnitude();
    if (length < 1) continue;
    float along = std::clamp((flat(from) - a).dot(ab) / length, 0.0f, length);
    float off = (flat(from) - (a + ab * (along / length))).magnitude();
    if (off < best.off) best = {section, a, ab * (1 / length), length, along, off};
  }
  return best;
}

}  // namespace

void CarRescue::fixedUpdate() {
  auto* body = object().getComponent<dl::Rigidbody>();
  float speed = body ? body->velocity().magnitude() : 0;
  stillFor_ = speed < kStillSpeed ? stillFor_ + dl::Engine::fixedDeltaTime : 0;
  dl::RaycastHit hit;
  if ((object().rotation() * dl::Vec3{0, 1, 0}).y < kUpright) return;
  if (!groundBelow(object(), object().position(), kWheelsReach, hit)) return;
  lastOnGround_ = object().position();
  dl::Vec3 heading = flat(object().rotation() * dl::Vec3{0, 0, 1});
  if (heading.magnitude() > 0.1f) lastHeading_ = heading.normalized();
  seenOnGround_ = true;
}

bool CarRescue::NeedsPuttingBack() const {
  return (object().rotation() * dl::Vec3{0, 1, 0}).y < kUpright || stillFor_ >= stuckSeconds;
}

// On the road `backAlongRoad` behind `from`, facing the way `heading` goes along
// it; stepped on past anything standing on the road there.
std::optional<dl::RescuePose> CarRescue::roadBehind(dl::Vec3 from, dl::Vec3 heading) const {
  RoadSpot road = nearestRoad(from);
  if (!road.section) return std::nullopt;
  float way = heading.dot(road.direction) >= 0 ? 1.0f : -1.0f;
  float along = std::clamp(road.along - way * backAlongRoad, 0.0f, road.length);
  float level = road.section->position().y;
  for (int i = 0; i < kTries; ++i, along = std::clamp(along + way * kStepPastObstacle, 0.0f, road.length)) {
    dl::Vec3 spot = road.start + road.direction * along;
    dl::RaycastHit hit;
    if (!groundBelow(object(), {spot.x, level + kProbeHeight, spot.z}, 2 * kProbeHeight, hit)) continue;
    if (std::fabs(hit.point.y - level) > kRoadLevel) continue;
    return dl::RescuePose{hit.point, dl::Quat::lookRotation(road.direction * way), kRideHeight};
  }
  return std::nullopt;
}

std::optional<dl::RescuePose> CarRescue::placeAfterFall() {
  auto pose = roadBehind(seenOnGround_ ? lastOnGround_ : object().position(), lastHeading_);
  if (pose) dl::Log::write("The car was put back on the road");
  return pose;
}

void CarRescue::placeAt(const dl::RescuePose& pose) {
  object().setPosition(pose.ground + dl::Vec3{0, pose.height, 0});
  object().setRotation(pose.rotation);
  if (auto* body = object().getComponent<dl::Rigidbody>()) body->setVelocity({});
  stillFor_ = 0;
  dl::Log::write("The car was put back on the road");
}

void CarRescue::PutBackOnWheels() {
  if (!NeedsPuttingBack()) {
    if (GameController* gc = GameController::Instance()) gc->SetHelperText("The car is on its wheels");
    return;
  }
  if (auto pose = roadBehind(seenOnGround_ ? lastOnGround_ : object().position(), lastHeading_)) placeAt(*pose);
}

DL_COMPONENT(CarRescue) {
  cls.field("backAlongRoad", &CarRescue::backAlongRoad)
      .field("stuckSeconds", &CarRescue::stuckSeconds)
      .op("PutBackOnWheels", &CarRescue::PutBackOnWheels);
}
