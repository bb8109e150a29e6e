/*
 * Sets the pitch and volume of a car's engine and tyre sources from its speed and throttle. Each
 * update reads the car's speed once and feeds it to the formulas; nothing is carried over between
 * updates.
 */
#include "platform/physics/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include "platform/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/VehicleController.h"

namespace dl {

namespace {
// Reversing counts like driving forward, and the 0.1 floor avoids dividing by a zero top speed:
// -15 of 30 gives 0.5.
float share(float speed, float topSpeed) { return std::clamp(std::fabs(speed) / std::max(topSpeed, 0.1f), 0.0f, 1.0f); }
}  // namespace

// With the defaults, half of top speed at full throttle gives 0.7 + 1.5 × 0.5 + 0.15 = 1.6.
float VehicleSound::enginePitch(float speed, float topSpeed, float throttle) const {
  return idlePitch + (topPitch - idlePitch) * share(speed, topSpeed) + throttlePitch * std::clamp(std::fabs(throttle), 0.0f, 1.0f);
}

float VehicleSound::engineVolume(float throttle) const {
  return idleVolume + (1 - idleVolume) * std::clamp(std::fabs(throttle), 0.0f, 1.0f);
}

float VehicleSound::tyreLoudness(float speed, float topSpeed) const { return tyreVolume * share(speed, topSpeed); }

void VehicleSound::update() {
  auto* car = object().getComponentInParent<VehicleController>();
  // Without a car both sources keep their last pitch and volume.
  if (!car) return;
  float speed = car->speed();
  if (engine) {
    engine->pitch = enginePitch(speed, car->maxSpeed, car->throttle);
    engine->volume = engineVolume(car->throttle);
  }
  if (tyres) tyres->volume = tyreLoudness(speed, car->maxSpeed);
}

DL_COMPONENT(VehicleSound) {
  cls.field("engine", &VehicleSound::engine)
      .field("tyres", &VehicleSound::tyres)
      .field("idlePitch", &VehicleSound::idlePitch)
      .field("topPitch", &VehicleSound::topPitch)
      .field("throttlePitch", &VehicleSound::throttlePitch)
      .field("idleVolume", &VehicleSound::idleVolume)
      .field("tyreVolume", &VehicleSound::tyreVolume);
}

}  // namespace dl
