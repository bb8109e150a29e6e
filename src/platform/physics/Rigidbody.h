#pragma once
// A simulated body for its object and the colliders beneath it (those without a
// Rigidbody of their own nearer). A dynamic body writes its pose back to the
// object after every physics step; placing the object by hand teleports the body.
// A kinematic body follows its object and pushes dynamic bodies aside. Switching
// to dynamic starts the body at rest.
//
// An object that also carries a CharacterMover is driven by the mover alone, so
// its Rigidbody acts as kinematic whatever `isKinematic` says.
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

class Rigidbody : public Component {
 public:
  float mass = 1.0f;  ///< Kilograms.
  bool isKinematic = false;
  bool useGravity = true;

  /// Metres per second; zero while the body is not in the world.
  Vec3 velocity() const;
  void setVelocity(Vec3 velocity);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace dl
