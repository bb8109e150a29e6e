#pragma once
// What the window's controls (the keyboard and mouse, a gamepad) act on: the player
// on foot or the car the player sits in, and whether an open overlay holds them.
namespace dl {

class FirstPersonController;
class VehicleController;

class PlayerControls {
 public:
  static FirstPersonController* player();
  static VehicleController* car();
  static bool inCar();
  /// An open overlay (the pause) holds the player's and the car's controls.
  static bool held();
};

}  // namespace dl
