#pragma once
// The simulation behind the collider components. Only the physics kit talks to
// it; game code sees colliders, bodies and the Physics facade. The rigid-body
// library stays inside its implementation (PhysicsWorldImpl.h and the files
// that include it).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Math.h"

namespace dl {

/// Bodies are numbered from 1 in the order they were added; 0 is no body.
/// Events within a step come out sorted by these numbers.
using BodyId = std::uint32_t;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

/// One shape of a body, placed relative to the body's origin.
struct ShapePart {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  ///< Box.
  float radius = 0.5f;                 ///< Sphere and capsule.
  float height = 2.0f;                 ///< Capsule, end to end along local Y, caps included.
  /// Mesh, three corners per triangle. The triangles are exact only as the single
  /// part of a static body or trigger; anywhere else the mesh stands in as its
  /// convex hull, since moving bodies cannot carry concave shapes.
  std::vector<Vec3> triangles;
  Vec3 position;
  Quat rotation;
  int layer = 0;  ///< 0..31, tested against ray-cast masks.
  /// False: a walking character finds no footing on it (a car, a fence rail) and
  /// is moved off it sideways instead of standing there.
  bool standable = true;
  void* user = nullptr;
};

struct BodyDesc {
  std::vector<ShapePart> parts;
  float mass = 0;          ///< 0 makes a static body.
  bool kinematic = false;  ///< Moved only by setPose/move; pushes dynamic bodies.
  /// Overlaps only, no contact response. A trigger marked kinematic is one that
  /// rides on a moving body, which lets it meet static colliders.
  bool trigger = false;
  /// False: bodies pass through it (a bush), while ray casts still find it.
  bool solid = true;
  bool gravity = true;
  Vec3 position;
  Quat rotation;
};

/// Enter and leave events of one step. A pair is reported only if at least one of
/// its bodies moves (dynamic or kinematic); collisions need a dynamic body and
/// never involve triggers. For trigger events, `a` is a trigger.
struct ContactEvent {
  enum class Kind { TriggerEnter, TriggerLeave, CollisionEnter, CollisionLeave };
  Kind kind;
  BodyId a = 0;
  int partA = 0;
  BodyId b = 0;
  int partB = 0;
};

struct RayHit {
  BodyId body = 0;
  int part = 0;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

struct MoveResult {
  Vec3 position;
  bool grounded = false;  ///< The downward part of the move ended on walkable ground.
};

/// The vehicle's wheels sit under the chassis's bounding box, two axles.
struct VehicleDesc {
  float wheelRadius = 0.4f;
  float suspensionRest = 0.3f;
};

struct VehicleInput {
  float engineForce = 0;  ///< Newtons per driven (rear) wheel; negative reverses.
  float steerDegrees = 0; ///< Front wheels; positive turns towards +X.
  float brakeForce = 0;   ///< Newtons per wheel.
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  BodyId add(const BodyDesc& desc);
  /// Removing a body ends its contacts without leave events.
  void remove(BodyId body);

  /// Rebuilds the body's shapes. Contacts of parts that keep their `user` carry on.
  void setParts(BodyId body, std::vector<ShapePart> parts);
  void* partUser(BodyId body, int part) const;
  /// Whether a walking character finds footing on the part (a ray's hit, say).
  bool standable(BodyId body, int part) const;

  void setKinematic(BodyId body, bool kinematic);
  void setMass(BodyId body, float mass);
  void setGravityEnabled(BodyId body, bool gravity);
  bool isDynamic(BodyId body) const;

  void setPose(BodyId body, Vec3 position, Quat rotation);
  /// Moves every body back by `by`, the world having moved so (WorldOrigin): speeds,
  /// contacts and what touches what stay as they were.
  void shiftOrigin(Vec3 by);
  Vec3 position(BodyId body) const;
  /// How far the body's origin stands above the bottom of its bounding box.
  float heightAboveBottom(BodyId body) const;
  Quat rotation(BodyId body) const;
  Vec3 velocity(BodyId body) const;
  void setVelocity(BodyId body, Vec3 velocity);

  /// Advances the simulation and refreshes events().
  void step(float dt);
  const std::vector<ContactEvent>& events() const;

  /// Where ray casts read a part's layer at the time of the cast, from its `user`
  /// (parts without one keep the layer they were given).
  using LayerOf = int (*)(const void* user);
  void setLayerSource(LayerOf layerOf);

  /// The highest solid surface at the point's x and z, whatever its height,
  /// passing through `except`.
  bool groundAt(Vec3 point, BodyId except, RayHit& hit) const;
  /// Lowest point of the solid static bodies; 0 while there are none.
  float lowestGround() const;

  /// Nearest non-trigger hit along the ray among parts whose layer is in `layerMask`.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
               RayHit& hit) const;

  /// Whether the body's shapes, put at `position`, keep out of every other solid
  /// body (touching, or reaching in by up to `tolerance`, is allowed).
  bool fits(BodyId body, Vec3 position, float tolerance) const;

  /// Sweeps a kinematic body's single convex shape by `delta`, stopping at solid
  /// bodies and sliding along them. Bodies in `ignore` are passed through.
  MoveResult move(BodyId body, Vec3 delta, std::span<const BodyId> ignore = {},
                  float slopeLimitDegrees = 45.0f);

  /// Turns a dynamic body into a car. The vehicle goes with its body.
  void addVehicle(BodyId chassis, const VehicleDesc& desc);
  void removeVehicle(BodyId chassis);
  void driveVehicle(BodyId chassis, const VehicleInput& input);
  /// Metres per second along the chassis's +Z; negative when reversing.
  float vehicleSpeed(BodyId chassis) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dl
