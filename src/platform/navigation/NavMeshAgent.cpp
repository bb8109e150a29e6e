/*
 * Ties a scene object to its agent in a mesh layer's crowd, passing requests down in mesh space
 * and results back in world space. Each frame NavigationSystem calls pushToCrowd, updates the
 * crowds, then calls pullFromCrowd, in that order. placed_ links the two halves: it holds the
 * position last written, so a difference from it means other code moved the object.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/navigation/NavigationSystem.h"

namespace dl {

namespace {

// A hand-made move smaller than this is taken for rounding and overwritten.
constexpr float kMovedByHand = 0.01f;
// Slower than this the agent keeps its heading.
constexpr float kTurnSpeed = 0.1f;

// Gives the short way round, within -180 to 180: heading -170 and wanted 170 differ by 340, which
// becomes -20.
float wrapDegrees(float a) { return std::remainder(a, 360.0f); }

NavigationSystem* navigation() { return Engine::exists() ? Engine::current().findSystem<NavigationSystem>() : nullptr; }

}  // namespace

bool NavMeshAgent::setDestination(Vec3 target) {
  // Kept even when the request fails, since rebind() reads it to ask again for the path after a
  // change of layer.
  destination_ = target;
  return onMesh() && layer_->crowd->setDestination(id_, layer_->toMesh(target));
}

void NavMeshAgent::resetPath() {
  if (onMesh()) layer_->crowd->resetPath(id_);
}

bool NavMeshAgent::pathPending() const { return onMesh() && layer_->crowd->pathPending(id_); }
bool NavMeshAgent::hasPath() const { return onMesh() && layer_->crowd->hasPath(id_); }
float NavMeshAgent::remainingDistance() const { return onMesh() ? layer_->crowd->remainingDistance(id_) : 0.0f; }
Vec3 NavMeshAgent::velocity() const {
  return onMesh() ? layer_->directionToWorld(layer_->crowd->velocity(id_)) : Vec3{};
}

void NavMeshAgent::onEnable() { Engine::current().system<NavigationSystem>().attach(*this); }

void NavMeshAgent::onDisable() {
  if (NavigationSystem* nav = navigation()) nav->detach(*this);
}

void NavMeshAgent::onDestroy() {
  if (NavigationSystem* nav = navigation()) nav->forget(*this);
}

NavAgentParams NavMeshAgent::params() const {
  return {radius, height, speed, acceleration, stoppingDistance, autoBraking};
}

Vec3 NavMeshAgent::meshPosition() const { return object().position() - Vec3{0, baseOffset, 0}; }

bool NavMeshAgent::movedByHand() const { return Vec3::distance(object().position(), placed_) > kMovedByHand; }

void NavMeshAgent::pushToCrowd() {
  // Must come before the crowd moves, or pullFromCrowd would overwrite the hand-made move.
  // Rebinding can leave the agent on no mesh, hence the check after it.
  if (movedByHand()) navigation()->rebind(*this);
  if (!onMesh()) return;
  layer_->crowd->setParams(id_, params());
  layer_->crowd->setStopped(id_, isStopped);
}

void NavMeshAgent::pullFromCrowd(float dt) {
  Object& o = object();
  o.setPosition(layer_->toWorld(layer_->crowd->position(id_)) + Vec3{0, baseOffset, 0});
  placed_ = o.position();
  const Vec3 v = velocity();
  // Compares squares, and only horizontal motion; near standstill the direction is too unsteady to
  // turn by.
  if (v.x * v.x + v.z * v.z < kTurnSpeed * kTurnSpeed) return;
  const float wanted = std::atan2(v.x, v.z) * 180.0f / 3.14159265f;
  const float turn = wrapDegrees(wanted - o.rotation().eulerDegrees().y);
  // At 120 degrees per second and a 0.05 s frame, a turn of -20 is cut to -6.
  const float step = std::clamp(turn, -angularSpeed * dt, angularSpeed * dt);
  o.setRotation(Quat::axisAngle({0, 1, 0}, step) * o.rotation());
}

DL_COMPONENT(NavMeshAgent) {
  cls.field("speed", &NavMeshAgent::speed)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("autoBraking", &NavMeshAgent::autoBraking)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("baseOffset", &NavMeshAgent::baseOffset)
      .field("isStopped", &NavMeshAgent::isStopped)
      .op("ResetPath", &NavMeshAgent::resetPath);
}

void NavMeshAgent::originShifted(Vec3 by) {
  // Without this, a shift of the origin would look like a hand-made move and rebind the agent.
  placed_ -= by;
  destination_ -= by;
}

}  // namespace dl
