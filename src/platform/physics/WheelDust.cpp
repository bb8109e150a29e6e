/*
 * Switches the object's ParticleEmitter on or off at each update, from the car's speed and the
 * ground below. The ray cast comes last, after the watched, car and speed tests, so a slow or
 * unwatched wheel casts none.
 */
#include "platform/physics/WheelDust.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

namespace dl {

namespace {
// From a little above the wheel's foot, so the ray starts above the ground it looks for.
constexpr float kProbeHeight = 0.5f, kProbeDepth = 1.5f;
}  // namespace

bool WheelDust::onDirt() const {
  RaycastHit hit;
  Vec3 from = object().position() + Vec3{0, kProbeHeight, 0};
  // Starting 0.5 up with a length of 1.5, the ray reaches 1 below the object; meeting nothing
  // means no dust.
  if (!Physics::raycast(from, {0, -1, 0}, kProbeDepth, Physics::allLayers, hit)) return false;
  auto* ground = hit.collider->object().getComponent<MeshRenderer>();
  // Ground without a MeshRenderer gives null, which counts as dirt unless cleanSurfaces itself
  // holds null.
  const Picture* surface = ground ? ground->texture : nullptr;
  return std::find(cleanSurfaces.begin(), cleanSurfaces.end(), surface) == cleanSurfaces.end();
}

void WheelDust::update() {
  auto* dust = object().getComponent<ParticleEmitter>();
  if (!dust) return;
  if (!dust->watched()) {
    dust->emitting = false;
    return;
  }
  dust->emitting = car && std::abs(car->speed()) > minSpeed && onDirt();
}

DL_COMPONENT(WheelDust) {
  cls.field("car", &WheelDust::car).field("cleanSurfaces", &WheelDust::cleanSurfaces).field("minSpeed", &WheelDust::minSpeed);
}

}  // namespace dl
