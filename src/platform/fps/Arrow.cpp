/*
 * Flies in straight steps, one per frame, and casts a ray along each step before moving, so a
 * collider thinner than the step is still struck. A hit places the arrow, plays the sound,
 * delivers the hit and ends the flight; otherwise the arrow turns to its new velocity and ages.
 */
#include "platform/fps/Arrow.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/fps/Weapon.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace dl {

void Arrow::update() {
  float dt = Time::deltaTime();
  age_ += dt;
  Vec3 step = velocity * dt;
  velocity.y -= gravity * dt;
  RaycastHit hit;
  float length = step.magnitude();
  // The length check also guards the division that makes the ray's direction; an arrow at rest
  // casts no ray.
  if (length > 0 && Physics::raycast(object().position(), step / length, length, layerMask, hit)) {
    object().setPosition(hit.point);
    AudioSource::playClipAt(hitSound, hit.point, 1, 40);
    Weapon::deliverHit(hit.collider->object());
    Engine::current().destroy(&object());
    return;
  }
  object().setPosition(object().position() + step);
  object().setRotation(Quat::lookRotation(velocity));
  if (age_ >= lifetime) Engine::current().destroy(&object());
}

DL_COMPONENT(Arrow) {
  cls.field("velocity", &Arrow::velocity).field("gravity", &Arrow::gravity).field("lifetime", &Arrow::lifetime);
}

}  // namespace dl
