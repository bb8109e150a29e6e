#include "platform/physics/FallRescue.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/Object.h"

namespace dl {

namespace {

// How far below the lowest ground a body must fall before it is put back: no
// ground lies lower, so a fall this deep has gone through a hole.
constexpr float kBelowWorld = 5.0f;
// Slower than this, a dynamic body is taken to be resting where it may be put back.
constexpr float kRestingSpeed = 0.5f;
// Places on a trail lie at least this far apart, and the trail keeps this many.
constexpr float kTrailStep = 1.0f;
constexpr size_t kTrailLength = 8;
// A body goes back at least this far from the last place it stood, so not onto the edge it left from.
constexpr float kBackFromEdge = 3.0f;
constexpr float kLift = 0.05f;
// A thing with no place of its own lands this far beside a walker, not on its head.
constexpr float kBeside = 1.0f;
// A walker put back may touch what it stood beside (a fence), reaching into it no deeper than this.
constexpr float kTouch = 0.03f;

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float across(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The body's heading, kept level: a body goes back standing.
Quat upright(const Quat& q) {
  Vec3 forward = q * Vec3{0, 0, 1};
  forward = Vec3{forward.x, 0, forward.z};
  return forward.magnitude() > 1e-3f ? Quat::lookRotation(forward.normalized()) : Quat{};
}

}  // namespace

void FallRescue::beginStep() { floor_ = world_.lowestGround() - kBelowWorld; }

bool FallRescue::fallen(Vec3 p) const { return !finite(p) || p.y < floor_; }

void FallRescue::note(Record& r, Vec3 at) {
  if (!r.trail.empty() && (at - r.trail.back()).magnitude() < kTrailStep) return;
  r.trail.push_back(at);
  if (r.trail.size() > kTrailLength) r.trail.pop_front();
}

// Resting on solid ground; looked at again only once the body has moved on.
bool FallRescue::restsOnGround(const Object& o, BodyId body, const Record& r) const {
  Vec3 at = o.position();
  if (!r.trail.empty() && (at - r.trail.back()).magnitude() < kRestingSpeed) return false;
  if (world_.velocity(body).magnitude() >= kRestingSpeed) return false;
  RayHit hit;
  return world_.groundAt(at, body, hit) && at.y - hit.point.y < world_.heightAboveBottom(body) + kRestingSpeed;
}

// Ground that gives footing: nothing is put back onto a car's roof or a fence rail.
std::optional<Vec3> FallRescue::groundUnder(Vec3 p, BodyId body) const {
  RayHit hit;
  if (!std::isfinite(p.x) || !std::isfinite(p.z) || !world_.groundAt(p, body, hit)) return std::nullopt;
  if (!world_.standable(hit.body, hit.part)) return std::nullopt;
  return hit.point;
}

// A place a walker stood, if its capsule still fits there: not into a car parked
// there since, or a fence put up.
std::optional<Vec3> FallRescue::standingUnder(Vec3 stood, BodyId body) const {
  std::optional<Vec3> ground = groundUnder(stood, body);
  if (!ground) return std::nullopt;
  Vec3 centre = *ground + Vec3{0, world_.heightAboveBottom(body) + kLift, 0};
  if (!world_.fits(body, centre, kTouch)) return std::nullopt;
  return ground;
}

std::optional<Vec3> FallRescue::placeOnTrail(Vec3 p, BodyId body, const Record& r) const {
  return r.walker ? standingUnder(p, body) : groundUnder(p, body);
}

// The newest place on the trail far enough back from the last one, that still
// has ground under it (a road section may have moved on since), else any with ground.
std::optional<Vec3> FallRescue::safePlace(const Object&, BodyId body, Record& r) const {
  std::optional<Vec3> any;
  for (auto it = r.trail.rbegin(); it != r.trail.rend(); ++it) {
    std::optional<Vec3> ground = placeOnTrail(*it, body, r);
    if (!ground) continue;
    if (across(*it, r.trail.back()) >= kBackFromEdge) return ground;
    if (!any) any = ground;
  }
  if (any) return any;
  if (r.first) return placeOnTrail(*r.first, body, r);
  return std::nullopt;
}

std::optional<RescuePose> FallRescue::placeFor(Object& o, BodyId body, Record& r) const {
  if (auto* place = o.getComponent<RescuePlace>(); place && place->enabled())
    if (auto pose = place->placeAfterFall()) return pose;
  Quat turn = upright(o.rotation());
  if (auto safe = safePlace(o, body, r)) return RescuePose{*safe, turn};
  if (auto under = groundUnder(o.position(), body)) return RescuePose{*under, turn};
  // Nothing on record and no ground beneath: where a walker stood last, else held
  // at the floor of the world, at rest.
  for (const auto& [other, record] : records_) {
    if (!record.walker || record.trail.empty()) continue;
    for (Vec3 beside : {Vec3{kBeside, 0, 0}, Vec3{-kBeside, 0, 0}, Vec3{0, 0, kBeside}, Vec3{0, 0, -kBeside}})
      if (auto ground = groundUnder(record.trail.back() + beside, body)) return RescuePose{*ground, turn};
  }
  Vec3 p = o.position();
  return RescuePose{{std::isfinite(p.x) ? p.x : 0, floor_, std::isfinite(p.z) ? p.z : 0}, turn};
}

bool FallRescue::keep(Object& o, BodyId body) {
  Record& r = records_[&o];
  Vec3 at = o.position();
  if (!r.first && finite(at)) r.first = at;
  if (!fallen(at)) {
    if (restsOnGround(o, body, r)) note(r, at);
    return false;
  }
  RescuePose to = *placeFor(o, body, r);
  float height = to.height >= 0 ? to.height : world_.heightAboveBottom(body) + kLift;
  Vec3 placed = to.ground + Vec3{0, height, 0};
  o.setPosition(placed);
  o.setRotation(to.rotation);
  world_.setPose(body, placed, to.rotation);
  world_.setVelocity(body, {});
  if (std::exchange(r.warned, true) && to.ground.y == floor_) return true;
  Log::write("Warning: " + o.name + " fell out of the world at y = " + std::to_string(at.y) + "; put back at " +
             std::to_string(placed.x) + ", " + std::to_string(placed.y) + ", " + std::to_string(placed.z));
  return true;
}

void FallRescue::keepWalker(Object& o, BodyId body) {
  Record& r = records_[&o];
  r.walker = true;
  Vec3 at = o.position();
  if (!r.first && finite(at)) r.first = at;
  if (!fallen(at)) return;
  RescuePose to = *placeFor(o, body, r);
  Vec3 placed = to.ground + (o.position() - world_.position(body)) +
                Vec3{0, world_.heightAboveBottom(body) + kLift, 0};
  if (!finite(placed)) placed = to.ground + Vec3{0, world_.heightAboveBottom(body) + kLift, 0};
  o.setPosition(placed);
  Log::write("Warning: " + o.name + " fell out of the world at y = " + std::to_string(at.y) + "; put back at " +
             std::to_string(placed.x) + ", " + std::to_string(placed.y) + ", " + std::to_string(placed.z));
}

void FallRescue::originShifted(Vec3 by) {
  for (auto& [object, r] : records_) {
    if (r.first) *r.first -= by;
    for (Vec3& p : r.trail) p -= by;
  }
}

void FallRescue::stood(const Object& o, Vec3 at) { note(records_[&o], at); }

void FallRescue::forget(const Object& o) { records_.erase(&o); }

}  // namespace dl
