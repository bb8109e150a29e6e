#pragma once
// The engine system that runs the physics world on the fixed step: it takes up
// what game code changed (colliders switched on or off, objects moved, bodies
// made kinematic), steps the world, writes dynamic bodies back to their objects
// and delivers the step's contact events in a fixed order.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace dl {

class Collider;
class Rigidbody;
class CharacterMover;
class VehicleController;

class PhysicsSystem : public EngineSystem {
 public:
  /// One of the contact hooks of Component.
  using Hook = void (Component::*)(Collider&);

  PhysicsSystem();
  ~PhysicsSystem() override;

  void fixedStep(float dt) override;
  void originShifted(Vec3 by) override;

  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit);
  /// The lowest point of the world's solid static ground; 0 while there is none.
  float lowestGround() const;

  /// Contact events, as the physics step raises them and as scenario scripts
  /// stage them. Each reaches both sides (see Collider.h): the trigger's side
  /// first, or `a`'s side first for collisions.
  void deliverTriggerEnter(Collider& trigger, Collider& other);
  void deliverTriggerExit(Collider& trigger, Collider& other);
  void deliverCollisionEnter(Collider& a, Collider& b);
  void deliverCollisionExit(Collider& a, Collider& b);

  /// Takes up the collider's fields (shape, trigger) at the next sync; moves of its
  /// object are taken up without being told.
  void refresh(const Collider& collider);
  /// Colliders attached now.
  size_t colliderCount() const;

  /// For drawing only: puts each moving body's object `share` of the way from its pose
  /// before the last step to the one after it (the frame's time past that step over
  /// the step's length), so motion looks smooth whatever the frame rate; `endDrawnPoses`
  /// puts them back where the step left them before anything else reads them.
  void beginDrawnPoses(float share);
  void endDrawnPoses();

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterMover;
  friend class VehicleController;
  void attach(Collider& collider);
  void detach(Collider& collider);
  void attach(Rigidbody& body);
  void detach(Rigidbody& body);
  void attach(VehicleController& vehicle);
  void detach(VehicleController& vehicle);
  Rigidbody* rigidbodyOf(const Collider& collider) const;
  Vec3 velocity(const Rigidbody& body) const;
  void setVelocity(const Rigidbody& body, Vec3 velocity);
  /// Moves the mover's object; returns whether it ended grounded.
  bool move(CharacterMover& mover, Vec3 delta);
  float speed(const VehicleController& vehicle) const;
  /// Both sides hear of the contact, each only while `stillThere` holds for both.
  void deliver(Hook hook, Collider& a, Collider& b, const std::function<bool(const Collider&)>& stillThere);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dl
