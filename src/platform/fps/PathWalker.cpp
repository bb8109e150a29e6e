#include "platform/fps/PathWalker.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"

namespace dl {

namespace {

// A corner this close counts as passed.
constexpr float kCornerReached = 0.2f;
// The end of the path is as close as the mesh lets anyone stand to the target.
constexpr float kPathEndReached = 0.25f;
// The path is found afresh this often, in case the player was pushed off it.
constexpr int kFramesPerPlan = 30;

float levelDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The point of the target's box nearest to `from`, or the target's position.
Vec3 nearestPointOf(const Object& target, Vec3 from) {
  const auto* box = target.getComponent<BoxCollider>();
  if (!box || !box->enabled()) return target.position();
  const Vec3 half = box->size * 0.5f;
  Vec3 local = target.inverseTransformPoint(from) - box->center;
  local = {std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
           std::clamp(local.z, -half.z, half.z)};
  return target.transformPoint(local + box->center);
}

// Degrees to turn from `from` to `to`, the short way round.
float turn(float from, float to) { return std::remainder(to - from, 360.0f); }

}  // namespace

PathWalker::PathWalker(FirstPersonController& player, Object& target) : player_(&player), target_(&target) { plan(); }

void PathWalker::plan() {
  next_ = 1;
  framesSincePlan_ = 0;
  const Vec3 goal = nearestPointOf(*target_, player_->object().position());
  if (!Navigation::findPath(player_->object().position(), goal, corners_)) corners_.clear();
}

float PathWalker::distanceLeft() const {
  const Vec3 at = player_->object().position();
  return levelDistance(at, nearestPointOf(*target_, at));
}

bool PathWalker::arrived() const {
  return distanceLeft() <= kArrival ||
         levelDistance(player_->object().position(), corners_.back()) <= kPathEndReached;
}

PathWalker::State PathWalker::steer() {
  if (!player_ || !target_) return State::NoPath;
  if (++framesSincePlan_ >= kFramesPerPlan) plan();
  if (corners_.empty()) {
    stop();
    return State::NoPath;
  }
  if (arrived()) {
    stop();
    return State::Arrived;
  }
  const Vec3 at = player_->object().position();
  while (next_ + 1 < corners_.size() && levelDistance(at, corners_[next_]) <= kCornerReached) ++next_;
  const Vec3 toward = corners_[std::min(next_, corners_.size() - 1)] - at;
  const float heading = std::atan2(toward.x, toward.z) * kRadToDeg;
  const float yaw = player_->object().eulerAngles().y;
  Input::setAxis("Mouse X", player_->lookSpeed > 0 ? turn(yaw, heading) / player_->lookSpeed : 0);
  Input::setAxis("Vertical", 1);
  Input::setAxis("Horizontal", 0);
  return State::Walking;
}

void PathWalker::stop() {
  Input::setAxis("Mouse X", 0);
  Input::setAxis("Vertical", 0);
  Input::setAxis("Horizontal", 0);
}

}  // namespace dl
