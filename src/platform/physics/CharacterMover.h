#pragma once
// The collision-aware mover of a walking character: an upright capsule that
// moves only when told to, stops at solid colliders and slides along them.
// Triggers see it like any other moving collider. Moves are taken sideways first,
// then up or down; the character is grounded when the downward part of its last
// move ended on ground no steeper than 45 degrees.
#include "platform/physics/Collider.h"

namespace dl {

class CharacterMover : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

  /// Moves the object by `delta`, world space. Does nothing while disabled.
  void move(Vec3 delta);
  bool isGrounded() const { return grounded_; }

 private:
  ShapePart shape(Vec3 scale) const override;
  bool grounded_ = false;
};

}  // namespace dl
