/*
 * Casts one ray straight down through a point beyond the wall, at the start and then at intervals,
 * and switches the wall's collider and mesh off together when the ray meets anything.
 */
#include "core/EdgeWall.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace {
// The probe starts this far above the point and reaches as far below it.
constexpr float kProbeReach = 50.0f;
}  // namespace

void EdgeWall::start() { Check(); }

void EdgeWall::update() {
  sinceCheck_ += dl::Engine::current().deltaTime();
  if (sinceCheck_ < checkInterval) return;
  // Starting again from zero drops the overshoot, so two looks are at least `checkInterval` apart,
  // never closer.
  sinceCheck_ = 0;
  Check();
}

void EdgeWall::Check() {
  dl::Vec3 at = object().transformPoint(beyond);
  dl::RaycastHit hit;
  bool groundBeyond =
      dl::Physics::raycast(at + dl::Vec3{0, kProbeReach, 0}, {0, -1, 0}, 2 * kProbeReach, dl::Physics::allLayers, hit);
  if (auto* wall = object().getComponent<dl::Collider>()) wall->setEnabled(!groundBeyond);
  if (auto* look = object().getComponent<dl::MeshRenderer>()) look->setEnabled(!groundBeyond);
}

DL_COMPONENT(EdgeWall) {
  cls.field("beyond", &EdgeWall::beyond).field("checkInterval", &EdgeWall::checkInterval);
}
