#pragma once
// Base of the shapes that put a scene object into the physics world.
//
// Ownership: a collider moves with the nearest enabled Rigidbody on its object or
// an ancestor. Without one it is static and still follows its object wherever
// game code puts it, so a road section teleported ahead takes its colliders
// along. Colliders follow their object's world position, rotation and scale.
// A trigger always keeps a volume of its own, even under a Rigidbody.
//
// Contacts: trigger enter/exit and collision enter/exit reach every component of
// both colliders' objects, and of the object holding a collider's Rigidbody when
// that is an ancestor; like messages they reach disabled components too. A pair
// raises events only when at least one side moves (it has a Rigidbody or is a
// CharacterMover), and collisions only when one side is a non-kinematic
// Rigidbody. Colliders of one Rigidbody never raise events with each other.
//
// Disabling a collider or deactivating its object takes it out of the world
// WITHOUT exit events; enabling it again inside a trigger raises a fresh enter.
//
// Ray casts (Physics::raycast) pass through triggers.
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

class Rigidbody;
struct ShapePart;

class Collider : public Component {
 public:
  bool isTrigger = false;
  /// False: bodies and characters pass through it (a bush, tall grass), while
  /// ray casts still find it, so it can still be aimed at and used.
  bool isSolid = true;
  /// False: a walking character cannot stand or step on it (a car, a fence rail):
  /// it is a wall to walk into, and one that lands on top is moved off it.
  bool standable = true;
  Vec3 center;  ///< In the object's own space.

  /// The Rigidbody this collider moves with (triggers too), or null while it is static.
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;
  void fieldsChanged() override;

 protected:
  /// An upright capsule, `height` end to end, stretched by the Y scale and
  /// widened by the larger of the X and Z scales.
  static ShapePart capsule(float radius, float height, Vec3 scale);

 private:
  friend class PhysicsSystem;
  /// The shape at `scale` (the object's world scale), centred on the origin.
  virtual ShapePart shape(Vec3 scale) const = 0;
};

}  // namespace dl
