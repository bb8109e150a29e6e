/*
 * Adds each frame's travel to one roll angle shared by all wheels, then sets every wheel's local
 * rotation afresh. start() must come before update(), since it records the rest rotations;
 * building on those keeps turns from piling up.
 */
#include "platform/physics/WheelMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/physics/VehicleController.h"

namespace dl {

VehicleController* WheelMotion::car() const { return object().getComponentInParent<VehicleController>(); }

Quat WheelMotion::wheelRotation(const Quat& rest, float rollDegrees, float steerDegrees) {
  // The rest rotation applies first, then the roll, then the steering, so the rolling axle swings
  // with a steered wheel.
  return Quat::axisAngle({0, 1, 0}, steerDegrees) * Quat::axisAngle({1, 0, 0}, rollDegrees) * rest;
}

void WheelMotion::start() {
  wheels_.clear();
  for (auto& w : frontWheels)
    if (w) wheels_.push_back({w, w->localRotation(), true});
  for (auto& w : rearWheels)
    if (w) wheels_.push_back({w, w->localRotation(), false});
}

void WheelMotion::update() {
  VehicleController* vehicle = car();
  if (!vehicle) return;
  // A radius of 0.35 gives about 163.7 degrees per metre; the 0.01 floor avoids dividing by zero.
  float degreesPerMetre = 360.0f / (2 * std::numbers::pi_v<float> * std::max(radius, 0.01f));
  // fmod keeps the sign, so reversing can leave roll_ negative.
  roll_ = std::fmod(roll_ + vehicle->speed() * Time::deltaTime() * degreesPerMetre, 360.0f);
  float steer = std::clamp(vehicle->steer, -1.0f, 1.0f) * vehicle->maxSteerAngle;
  for (auto& w : wheels_)
    if (w.object) w.object->setLocalRotation(wheelRotation(w.rest, roll_, w.steers ? steer : 0));
}

DL_COMPONENT(WheelMotion) {
  cls.field("frontWheels", &WheelMotion::frontWheels)
      .field("rearWheels", &WheelMotion::rearWheels)
      .field("radius", &WheelMotion::radius);
}

}  // namespace dl
