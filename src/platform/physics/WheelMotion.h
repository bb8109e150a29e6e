#pragma once
// Turns a car's wheels from its VehicleController: every wheel rolls with the
// car's speed along its axle (the car's x axis), and the front ones also turn
// about the car's up axis with the steering. The wheels are objects under the car
// (the parts of its model); each keeps the rotation it was given in the scene,
// which stands its model upright, and the motion is added on top of it.
//
//   { "type": "WheelMotion", "radius": 0.35,
//     "frontWheels": ["/Car/WheelFrontLeft", "/Car/WheelFrontRight"],
//     "rearWheels": ["/Car/WheelRearLeft", "/Car/WheelRearRight"] }
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace dl {

class VehicleController;

class WheelMotion : public Component {
 public:
  std::vector<Ref<Object>> frontWheels;
  std::vector<Ref<Object>> rearWheels;
  float radius = 0.35f;  ///< Metres; how far the car goes in one turn is 2π × radius.

  /// Degrees the wheels have rolled, kept within a turn.
  float rollAngle() const { return roll_; }
  /// A wheel's rotation for a roll and a steering angle (degrees) over its rest rotation.
  static Quat wheelRotation(const Quat& rest, float rollDegrees, float steerDegrees);

  void start() override;
  void update() override;

 private:
  struct Wheel {
    Ref<Object> object;
    Quat rest;
    bool steers = false;
  };
  VehicleController* car() const;

  std::vector<Wheel> wheels_;
  float roll_ = 0;
};

}  // namespace dl
