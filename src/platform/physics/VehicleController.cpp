/*
 * Turns the driver's throttle, steering and brake into forces for the wheels. Enabling the
 * component attaches the car to the physics system and disabling detaches it; in between, input
 * clamps the raw fields and works out engine force, steering angle and brake force from them and
 * the current speed, leaving the fields untouched.
 */
#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/Registration.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

namespace {
// Below this speed, throttle against the motion drives the other way at once.
constexpr float kTurnaroundSpeed = 0.5f;
// Share of the full brake that stands in for engine drag while coasting.
constexpr float kCoastingBrake = 0.05f;
constexpr int kDrivenWheels = 2;
constexpr int kWheels = 4;
}  // namespace

float VehicleController::speed() const {
  auto* physics = Engine::current().findSystem<PhysicsSystem>();
  return physics ? physics->speed(*this) : 0.0f;
}

VehicleInput VehicleController::input(float currentSpeed) const {
  float t = std::clamp(throttle, -1.0f, 1.0f);
  // The product is negative when throttle and motion disagree: throttle -0.5 at 10 m/s gives no
  // engine force and half the brake, 0.5 * 8000 / 4 = 1000 N a wheel.
  bool against = t * currentSpeed < 0 && std::fabs(currentSpeed) > kTurnaroundSpeed;
  // At top speed the engine cuts out without braking, and throttle the other way still works.
  bool flatOut = t * currentSpeed > 0 && std::fabs(currentSpeed) >= maxSpeed;
  float braking = std::max(std::clamp(brake, 0.0f, 1.0f), against ? std::fabs(t) : 0.0f);
  if (t == 0) braking = std::max(braking, kCoastingBrake);
  VehicleInput in;
  in.engineForce = against || flatOut ? 0.0f : t * maxMotorForce / kDrivenWheels;
  in.steerDegrees = std::clamp(steer, -1.0f, 1.0f) * maxSteerAngle;
  in.brakeForce = braking * maxBrakeForce / kWheels;
  return in;
}

void VehicleController::onEnable() { Engine::current().system<PhysicsSystem>().attach(*this); }

void VehicleController::onDisable() {
  // With no physics system there is nothing to detach from.
  if (auto* physics = Engine::current().findSystem<PhysicsSystem>()) physics->detach(*this);
}

DL_COMPONENT(VehicleController) {
  cls.field("throttle", &VehicleController::throttle)
      .field("steer", &VehicleController::steer)
      .field("brake", &VehicleController::brake)
      .field("maxMotorForce", &VehicleController::maxMotorForce)
      .field("maxSpeed", &VehicleController::maxSpeed)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .field("maxBrakeForce", &VehicleController::maxBrakeForce)
      .field("wheelRadius", &VehicleController::wheelRadius)
      .field("suspensionRest", &VehicleController::suspensionRest);
}

}  // namespace dl
