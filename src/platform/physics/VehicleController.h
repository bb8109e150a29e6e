#pragma once
// Drives the car: four wheels on springs under the Rigidbody of the same object,
// rear-wheel drive, front-wheel steering. The wheels sit under the corners of the
// car's colliders. It drives only while its object is active; disabling the
// component takes the wheels away and the body rests on its colliders.
//
// The inputs are plain fields the game reads and writes every frame. `throttle`
// stays exactly as written (0 when nothing presses it); out-of-range values are
// clamped only when applied. Throttle against the direction of travel brakes
// first, and with no throttle at all the car slowly rolls to a halt.
#include <cstdint>

#include "platform/Component.h"

namespace dl {

struct VehicleInput;

class VehicleController : public Component {
 public:
  float throttle = 0;  ///< -1..1, negative reverses.
  float steer = 0;     ///< -1..1, positive turns right.
  float brake = 0;     ///< 0..1.
  float maxMotorForce = 4000.0f;  ///< Newtons at full throttle, all driven wheels together.
  float maxSpeed = 30.0f;         ///< Metres per second.
  float maxSteerAngle = 30.0f;    ///< Degrees.
  float maxBrakeForce = 8000.0f;  ///< Newtons at full brake, all wheels together.
  float wheelRadius = 0.4f;
  float suspensionRest = 0.3f;    ///< Spring length at rest below the car's colliders.

  /// Metres per second along the car's forward axis; negative when reversing.
  float speed() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  VehicleInput input(float currentSpeed) const;
};

}  // namespace dl
