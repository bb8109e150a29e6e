#pragma once
// What the physics world keeps of each body, shared by the parts of
// PhysicsWorld: bodies, rays and contacts (PhysicsWorld.cpp), the walker's
// moves (PhysicsMover.cpp) and the car (PhysicsVehicles.cpp). The rigid-body
// library is included here and in those files only.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace dl::physics {

// Collision groups. Static never meets static; kinematic meets only dynamic
// bodies and triggers; triggers meet anything that moves.
inline constexpr int kDynamicGroup = 1;
inline constexpr int kStaticGroup = 2;
inline constexpr int kKinematicGroup = 4;
inline constexpr int kStaticTriggerGroup = 16;
inline constexpr int kMovingTriggerGroup = 32;
inline constexpr int kSolidGroups = kDynamicGroup | kStaticGroup | kKinematicGroup;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform pose(Vec3 p, Quat q) { return btTransform(toBt(q.normalized()), toBt(p)); }

struct Vehicle {
  std::array<btVector3, 4> anchors;  // chassis space; the first two steer
  float reach = 0;                   // anchor to the bottom of a fully extended wheel
  VehicleInput input;
};

struct WheelContact {
  btVector3 anchor, point, normal;
  float compression = 0;
};

struct Body {
  BodyId id = 0;
  BodyDesc desc;
  bool compound = false;
  bool exactMesh = false;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the root shape last
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<Vehicle> vehicle;
  std::uint32_t revision = 0;  // counts rebuilds: a body of the same number may have new shapes

  btCollisionShape* root() const { return shapes.back().get(); }
  btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
  bool dynamic() const { return !desc.trigger && !desc.kinematic && desc.mass > 0; }
  int group() const {
    if (desc.trigger) return desc.kinematic ? kMovingTriggerGroup : kStaticTriggerGroup;
    if (desc.kinematic) return kKinematicGroup;
    return desc.mass > 0 ? kDynamicGroup : kStaticGroup;
  }
  int partIndex(int shapeIndex) const {
    return compound && shapeIndex >= 0 && shapeIndex < int(desc.parts.size()) ? shapeIndex : 0;
  }
};

inline Body* bodyOf(const btCollisionObject* object) {
  return object ? static_cast<Body*>(object->getUserPointer()) : nullptr;
}

struct PairKey {
  BodyId a = 0;
  int partA = 0;
  BodyId b = 0;
  int partB = 0;
  auto operator<=>(const PairKey&) const = default;
};

inline PairKey makeKey(BodyId a, int partA, BodyId b, int partB) {
  return a < b ? PairKey{a, partA, b, partB} : PairKey{b, partB, a, partA};
}

using Distances = std::map<PairKey, float>;

/// Where a slide of the character ended. A fall that met something giving no footing
/// stops there with the rest of its length and the level way off it.
struct SlideEnd {
  Vec3 position;
  Vec3 off;
  float rest = 0;
};

/// A solid body near a walker, as it was when the walker's move went nowhere.
struct Neighbour {
  BodyId id = 0;
  std::uint32_t revision = 0;
  btTransform pose;
  bool operator==(const Neighbour& o) const { return id == o.id && revision == o.revision && pose == o.pose; }
};

/// A walker's move that went nowhere (standing on the ground, or pressed against
/// a wall), with everything it could have met: the same move from the same place
/// among the same bodies, as they were, ends the same way, without a sweep.
struct RestingMove {
  std::uint32_t revision = 0;
  btTransform from;
  Vec3 delta;
  float cosSlope = 0;
  std::vector<BodyId> ignore;
  std::vector<Neighbour> around;
  MoveResult result;
};

}  // namespace dl::physics

namespace dl {

struct PhysicsWorld::Impl {
  using Body = physics::Body;
  using PairKey = physics::PairKey;
  using Distances = physics::Distances;
  using WheelContact = physics::WheelContact;
  using RestingMove = physics::RestingMove;

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  mutable btDbvtBroadphase broadphase;  // its ray walk is not const
  btGhostPairCallback ghostPairs;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::map<BodyId, std::unique_ptr<Body>> bodies;
  // The few bodies each step visits, so it need not walk them all.
  std::vector<Body*> triggers, vehicles;
  BodyId nextId = 1;
  std::set<PairKey> triggerPairs;
  std::set<PairKey> collisionPairs;
  std::vector<ContactEvent> events;
  LayerOf layerOf = nullptr;
  mutable std::optional<float> lowest;  // of the solid static bodies, until one changes
  std::map<BodyId, RestingMove> resting;  // walkers whose last move went nowhere

  Impl();
  ~Impl();
  Body* find(BodyId id) const;
  void buildShapes(Body& body);
  btCollisionShape* makeShape(Body& body, const ShapePart& part, bool exactMesh);
  btCollisionShape* makeMesh(Body& body, const ShapePart& part, bool exact);
  void configure(Body& body);
  void attach(Body& body);
  void detach(Body& body);
  void rebuild(Body& body);
  void dropPairs(BodyId id);
  void wakeTouching(const btCollisionObject* object);
  void lowerGround(const Body& body, const btTransform& to);
  bool castRay(Vec3 origin, Vec3 dir, float length, std::uint32_t mask, const btCollisionObject* skip,
               bool solidOnly, RayHit& hit) const;
  bool rayBody(const Body& body, Vec3 origin, Vec3 dir, float length, std::uint32_t mask, RayHit& hit) const;
  bool rayMesh(const Body& body, Vec3 origin, Vec3 dir, float length, RayHit& hit) const;
  void driveVehicles(float dt);
  bool castWheel(const Body& body, int wheel, WheelContact& contact);
  void pushWheel(const Body& body, int wheel, const WheelContact& contact, float dt);
  void collectTriggerDistances(Distances& out);
  void collectCollisionDistances(Distances& out);
  void updatePairs(std::set<PairKey>& pairs, const Distances& distances, bool triggers);
  physics::SlideEnd slide(Body& body, Vec3 from, Vec3 motion, bool vertical, std::span<const BodyId> ignore,
                          float cosSlope, MoveResult& result);
  std::vector<physics::Neighbour> neighbours(const Body& mover, Vec3 delta) const;
  const MoveResult* stillResting(const Body& mover, Vec3 delta, std::span<const BodyId> ignore, float cosSlope) const;
};

}  // namespace dl
