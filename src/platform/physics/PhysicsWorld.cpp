#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/ShapeRay.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <utility>

namespace dl {

namespace {

// A pair starts touching at distance 0 and stays in touch until it is this far
// apart, so resting contacts that jitter around 0 do not flicker.
constexpr float kEnterDistance = 0.0f;
constexpr float kLeaveDistance = 0.02f;
// Gap the character mover keeps from what it stands on or leans against.
constexpr float kSkin = 0.02f;
constexpr int kSlideIterations = 4;

// Collision groups. Static never meets static; kinematic meets only dynamic
// bodies and triggers; triggers meet anything that moves.
constexpr int kDynamicGroup = 1;
constexpr int kStaticGroup = 2;
constexpr int kKinematicGroup = 4;
constexpr int kStaticTriggerGroup = 16;
constexpr int kMovingTriggerGroup = 32;
constexpr int kSolidGroups = kDynamicGroup | kStaticGroup | kKinematicGroup;

int groupMask(int group) {
  switch (group) {
    case kStaticGroup: return kDynamicGroup | kMovingTriggerGroup;
    case kKinematicGroup: return kDynamicGroup | kStaticTriggerGroup | kMovingTriggerGroup;
    case kStaticTriggerGroup: return kDynamicGroup | kKinematicGroup | kMovingTriggerGroup;
    case kMovingTriggerGroup: return kSolidGroups | kStaticTriggerGroup | kMovingTriggerGroup;
    default: return btBroadphaseProxy::AllFilter;
  }
}

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform pose(Vec3 p, Quat q) { return btTransform(toBt(q.normalized()), toBt(p)); }

bool isIdentity(const ShapePart& part) {
  return part.position == Vec3{} && part.rotation == Quat{};
}

// Bodies whose bounding boxes the ray crosses; the exact test follows.
struct RayCandidates : btBroadphaseRayCallback {
  RayCandidates(const btVector3& from, const btVector3& to) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (proxy->m_collisionFilterGroup & kSolidGroups) {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    return true;
  }
  std::vector<const btCollisionObject*> objects;
};

// The car: four ray-cast wheels on springs. Grip and drive act at the height of
// the chassis's centre, so braking, cornering and acceleration never pitch or roll
// it over; only the springs tilt it.
constexpr float kSpringRate = 90.0f;   // per unit of carried mass: about 1.5 Hz
constexpr float kDampingRate = 10.0f;  // about half of critical
constexpr float kTyreFriction = 1.0f;
constexpr float kSideGrip = 0.5f;      // share of sideways slip taken out per step
constexpr float kLineGrip = 0.8f;      // most of a tyre's grip that holding the line takes
constexpr float kRollingResistance = 0.015f;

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

Body* bodyOf(const btCollisionObject* object) {
  return object ? static_cast<Body*>(object->getUserPointer()) : nullptr;
}

struct PairKey {
  BodyId a = 0;
  int partA = 0;
  BodyId b = 0;
  int partB = 0;
  auto operator<=>(const PairKey&) const = default;
};

PairKey makeKey(BodyId a, int partA, BodyId b, int partB) {
  return a < b ? PairKey{a, partA, b, partB} : PairKey{b, partB, a, partA};
}

using Distances = std::map<PairKey, float>;

void keepNearest(Distances& distances, const PairKey& key, float distance) {
  auto [it, added] = distances.try_emplace(key, distance);
  if (!added) it->second = std::min(it->second, distance);
}

// Contact points between a trigger and one other body, for contactPairTest.
struct TriggerContacts : btCollisionWorld::ContactResultCallback {
  TriggerContacts(const Body& trigger, const Body& other, Distances& out)
      : trigger_(trigger), other_(other), out_(out) {
    m_closestDistanceThreshold = kLeaveDistance;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper*, int, int index1) override {
    bool triggerFirst = w0->getCollisionObject() == trigger_.object.get();
    int triggerPart = trigger_.partIndex(triggerFirst ? index0 : index1);
    int otherPart = other_.partIndex(triggerFirst ? index1 : index0);
    keepNearest(out_, makeKey(trigger_.id, triggerPart, other_.id, otherPart), cp.getDistance());
    return 0;
  }

 private:
  const Body& trigger_;
  const Body& other_;
  Distances& out_;
};

// Sweep of the character's shape: solid bodies only, and surfaces the move is
// already leaving or sliding along do not stop it.
// Where a slide of the character ended. A fall that met something giving no footing
// stops there with the rest of its length and the level way off it.
struct SlideEnd {
  Vec3 position;
  Vec3 off;
  float rest = 0;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                std::span<const BodyId> ignore)
      : ClosestConvexResultCallback(from, to), self_(self), ignore_(ignore), dir_((to - from).normalized()) {
    m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    m_collisionFilterMask = kSolidGroups;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self_ || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    const Body* body = bodyOf(object);
    return body && body->desc.solid && std::find(ignore_.begin(), ignore_.end(), body->id) == ignore_.end();
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
    btVector3 normal = normalInWorld ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
    if (normal.dot(dir_) > -1e-4f) return m_closestHitFraction;
    btScalar fraction = ClosestConvexResultCallback::addSingleResult(result, normalInWorld);
    const Body* body = bodyOf(result.m_hitCollisionObject);
    int shape = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
    hitBody = body ? body->id : 0;
    hitPart = body ? body->partIndex(shape) : 0;
    hitStandable = !body || body->desc.parts.empty() || body->desc.parts[hitPart].standable;
    return fraction;
  }
  /// The closest hit's body and part, and whether that part gives a walking character footing.
  BodyId hitBody = 0;
  int hitPart = 0;
  bool hitStandable = true;

 private:
  const btCollisionObject* self_;
  std::span<const BodyId> ignore_;
  btVector3 dir_;
};

// A dynamic body that moves more than half its thickness in one step is swept
// along its path, so a falling or speeding body cannot pass through thin ground.
void sweepFastMotion(Body& body) {
  btRigidBody* rb = body.rigid();
  if (!body.dynamic() || body.desc.parts.empty()) {
    rb->setCcdMotionThreshold(0);
    return;
  }
  btVector3 lo, hi;
  body.root()->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 half = (hi - lo) * 0.5f;
  float thinnest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
  rb->setCcdMotionThreshold(thinnest);
  rb->setCcdSweptSphereRadius(thinnest * 0.9f);
}

}  // namespace

struct PhysicsWorld::Impl {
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
  SlideEnd slide(Body& body, Vec3 from, Vec3 motion, bool vertical, std::span<const BodyId> ignore,
                 float cosSlope, MoveResult& result);
};

namespace {

// Contacts involving triggers are found by the trigger pass; solving them would
// only waste narrow-phase time. Bodies that others pass through still touch them
// (and raise collisions), though the solver never pushes them apart.
void solidPairsOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  auto ghost = [](const btCollisionObject* o) { return o->getInternalType() == btCollisionObject::CO_GHOST_OBJECT; };
  if (ghost(a) || ghost(b)) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorld::Impl::Impl() {
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  // Drop pairs whose boxes came apart within the same step, not a tenth of them
  // per step: after a crowd of bodies is teleported the stale pairs would
  // otherwise keep the narrow phase busy for many steps.
  broadphase.m_cupdates = 100;
  dispatcher.setNearCallback(solidPairsOnly);
  world.setForceUpdateAllAabbs(false);
  world.setGravity({0, -9.81f, 0});
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [id, body] : bodies) detach(*body);
}

Body* PhysicsWorld::Impl::find(BodyId id) const {
  auto it = bodies.find(id);
  return it == bodies.end() ? nullptr : it->second.get();
}

btCollisionShape* PhysicsWorld::Impl::makeMesh(Body& body, const ShapePart& part, bool exact) {
  if (part.triangles.size() < 3) {
    return body.shapes.emplace_back(std::make_unique<btEmptyShape>()).get();
  }
  if (!exact) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (Vec3 v : part.triangles) hull->addPoint(toBt(v), false);
    hull->recalcLocalAabb();
    return body.shapes.emplace_back(std::move(hull)).get();
  }
  // The single part of a static body: bake its placement into the corners.
  auto& mesh = body.meshes.emplace_back(std::make_unique<btTriangleMesh>());
  for (std::size_t i = 0; i + 2 < part.triangles.size(); i += 3) {
    auto corner = [&](std::size_t k) { return toBt(part.position + part.rotation * part.triangles[k]); };
    mesh->addTriangle(corner(i), corner(i + 1), corner(i + 2));
  }
  return body.shapes.emplace_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true)).get();
}

btCollisionShape* PhysicsWorld::Impl::makeShape(Body& body, const ShapePart& part, bool exactMesh) {
  std::unique_ptr<btCollisionShape> shape;
  switch (part.kind) {
    case ShapeKind::Box: {
      Vec3 h{std::fabs(part.halfExtents.x), std::fabs(part.halfExtents.y), std::fabs(part.halfExtents.z)};
      shape = std::make_unique<btBoxShape>(toBt(h));
      break;
    }
    case ShapeKind::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(part.radius, 1e-3f));
      break;
    case ShapeKind::Capsule: {
      float radius = std::max(part.radius, 1e-3f);
      shape = std::make_unique<btCapsuleShape>(radius, std::max(part.height - 2 * radius, 0.0f));
      break;
    }
    case ShapeKind::Mesh:
      return makeMesh(body, part, exactMesh);
  }
  return body.shapes.emplace_back(std::move(shape)).get();
}

void PhysicsWorld::Impl::buildShapes(Body& body) {
  body.shapes.clear();
  body.meshes.clear();
  const auto& parts = body.desc.parts;
  bool exactMesh = !body.dynamic() && parts.size() == 1 && parts[0].kind == ShapeKind::Mesh;
  body.exactMesh = exactMesh && parts[0].triangles.size() >= 3;
  body.compound = parts.size() > 1 || (parts.size() == 1 && !exactMesh && !isIdentity(parts[0]));
  if (parts.empty()) {
    body.shapes.push_back(std::make_unique<btEmptyShape>());
    return;
  }
  if (!body.compound) {
    makeShape(body, parts[0], exactMesh);
    return;
  }
  auto compound = std::make_unique<btCompoundShape>(false, int(parts.size()));
  for (const ShapePart& part : parts) {
    compound->addChildShape(pose(part.position, part.rotation), makeShape(body, part, false));
  }
  body.shapes.push_back(std::move(compound));
}

void PhysicsWorld::Impl::configure(Body& body) {
  body.object->setCollisionShape(body.root());
  btRigidBody* rb = body.rigid();
  if (!rb) {
    body.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    return;
  }
  int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (body.desc.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (!body.desc.solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb->setCollisionFlags(flags);
  rb->setFlags(body.desc.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  btVector3 inertia(0, 0, 0);
  if (body.dynamic()) {
    if (body.desc.parts.empty()) {
      inertia = btVector3(1, 1, 1) * (0.1f * body.desc.mass);
    } else {
      body.root()->calculateLocalInertia(body.desc.mass, inertia);
    }
  }
  rb->setMassProps(body.dynamic() ? body.desc.mass : 0, inertia);
  rb->updateInertiaTensor();
  sweepFastMotion(body);
  rb->setGravity(body.desc.gravity ? world.getGravity() : btVector3(0, 0, 0));
  if (body.desc.kinematic || body.vehicle) {
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb->forceActivationState(body.dynamic() ? ACTIVE_TAG : ISLAND_SLEEPING);
  }
}

void PhysicsWorld::Impl::attach(Body& body) {
  int group = body.group();
  if (btRigidBody* rb = body.rigid()) {
    world.addRigidBody(rb, group, groupMask(group));
  } else {
    world.addCollisionObject(body.object.get(), group, groupMask(group));
  }
}

void PhysicsWorld::Impl::detach(Body& body) {
  world.removeCollisionObject(body.object.get());
}

void PhysicsWorld::Impl::rebuild(Body& body) {
  detach(body);
  buildShapes(body);
  configure(body);
  attach(body);
  lowest.reset();
}

void PhysicsWorld::Impl::dropPairs(BodyId id) {
  for (auto* pairs : {&triggerPairs, &collisionPairs}) {
    std::erase_if(*pairs, [id](const PairKey& k) { return k.a == id || k.b == id; });
  }
}

void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* object) {
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() == object) const_cast<btCollisionObject*>(m->getBody1())->activate();
    if (m->getBody1() == object) const_cast<btCollisionObject*>(m->getBody0())->activate();
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::add(const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->id = impl_->nextId++;
  body->desc = desc;
  impl_->buildShapes(*body);
  if (desc.trigger) {
    body->object = std::make_unique<btGhostObject>();
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->root());
    body->object = std::make_unique<btRigidBody>(info);
  }
  body->object->setUserPointer(body.get());
  body->object->setWorldTransform(pose(desc.position, desc.rotation));
  if (btRigidBody* rb = body->rigid()) rb->setInterpolationWorldTransform(rb->getWorldTransform());
  impl_->configure(*body);
  impl_->attach(*body);
  impl_->lowest.reset();
  BodyId id = body->id;
  if (desc.trigger) impl_->triggers.push_back(body.get());
  impl_->bodies.emplace(id, std::move(body));
  return id;
}

void PhysicsWorld::remove(BodyId id) {
  Body* body = impl_->find(id);
  if (!body) return;
  // What slept on it would otherwise hang in the air.
  if (!body->dynamic()) impl_->wakeTouching(body->object.get());
  impl_->detach(*body);
  impl_->dropPairs(id);
  std::erase(impl_->triggers, body);
  std::erase(impl_->vehicles, body);
  impl_->bodies.erase(id);
  impl_->lowest.reset();
}

void PhysicsWorld::setParts(BodyId id, std::vector<ShapePart> parts) {
  Body* body = impl_->find(id);
  if (!body) return;
  auto newIndex = [&](int old) {
    void* user = body->desc.parts[old].user;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].user == user) return int(i);
    }
    return -1;
  };
  for (auto* pairs : {&impl_->triggerPairs, &impl_->collisionPairs}) {
    std::set<PairKey> kept;
    for (PairKey k : *pairs) {
      if (k.a == id) k.partA = k.partA < int(body->desc.parts.size()) ? newIndex(k.partA) : -1;
      if (k.b == id) k.partB = k.partB < int(body->desc.parts.size()) ? newIndex(k.partB) : -1;
      if (k.partA >= 0 && k.partB >= 0) kept.insert(k);
    }
    *pairs = std::move(kept);
  }
  body->desc.parts = std::move(parts);
  impl_->rebuild(*body);
}

void* PhysicsWorld::partUser(BodyId id, int part) const {
  Body* body = impl_->find(id);
  if (!body || part < 0 || part >= int(body->desc.parts.size())) return nullptr;
  return body->desc.parts[part].user;
}

bool PhysicsWorld::standable(BodyId id, int part) const {
  Body* body = impl_->find(id);
  return !body || part < 0 || part >= int(body->desc.parts.size()) || body->desc.parts[part].standable;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  Body* body = impl_->find(id);
  if (!body || body->desc.kinematic == kinematic) return;
  body->desc.kinematic = kinematic;
  impl_->rebuild(*body);
  // A body let go keeps none of the motion it was carried with.
  setVelocity(id, {});
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  Body* body = impl_->find(id);
  if (!body || body->desc.mass == mass) return;
  body->desc.mass = mass;
  impl_->rebuild(*body);
}

void PhysicsWorld::setGravityEnabled(BodyId id, bool gravity) {
  Body* body = impl_->find(id);
  if (!body || body->desc.gravity == gravity) return;
  body->desc.gravity = gravity;
  impl_->configure(*body);
}

bool PhysicsWorld::isDynamic(BodyId id) const {
  Body* body = impl_->find(id);
  return body && body->dynamic();
}

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
  Body* body = impl_->find(id);
  if (!body) return;
  btTransform t = pose(position, rotation);
  body->object->setWorldTransform(t);
  btRigidBody* rb = body->rigid();
  if (body->dynamic()) {
    // A dynamic body put somewhere else arrives there; it is not swept across.
    rb->setInterpolationWorldTransform(t);
    rb->activate(true);
  }
  impl_->world.updateSingleAabb(body->object.get());
  // Kinematic bodies wake what they touch by themselves; static ones do not.
  if (body->group() == kStaticGroup) {
    impl_->wakeTouching(body->object.get());
    impl_->lowest.reset();
  }
}

Vec3 PhysicsWorld::position(BodyId id) const {
  Body* body = impl_->find(id);
  return body ? fromBt(body->object->getWorldTransform().getOrigin()) : Vec3{};
}

float PhysicsWorld::heightAboveBottom(BodyId id) const {
  Body* body = impl_->find(id);
  if (!body) return 0;
  btVector3 lo, hi;
  body->object->getCollisionShape()->getAabb(body->object->getWorldTransform(), lo, hi);
  return body->object->getWorldTransform().getOrigin().y() - lo.y();
}

Quat PhysicsWorld::rotation(BodyId id) const {
  Body* body = impl_->find(id);
  return body ? fromBt(body->object->getWorldTransform().getRotation()) : Quat{};
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  Body* body = impl_->find(id);
  btRigidBody* rb = body ? body->rigid() : nullptr;
  return rb ? fromBt(rb->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 velocity) {
  Body* body = impl_->find(id);
  btRigidBody* rb = body ? body->rigid() : nullptr;
  if (!rb) return;
  rb->setLinearVelocity(toBt(velocity));
  if (velocity == Vec3{}) rb->setAngularVelocity({0, 0, 0});
  if (body->dynamic()) rb->activate(true);
}

void PhysicsWorld::step(float dt) {
  impl_->events.clear();
  if (!(dt > 0)) return;
  impl_->driveVehicles(dt);
  impl_->world.stepSimulation(dt, 0);
  Distances triggers, collisions;
  impl_->collectTriggerDistances(triggers);
  impl_->collectCollisionDistances(collisions);
  impl_->updatePairs(impl_->triggerPairs, triggers, true);
  impl_->updatePairs(impl_->collisionPairs, collisions, false);
  std::sort(impl_->events.begin(), impl_->events.end(), [](const ContactEvent& x, const ContactEvent& y) {
    auto key = [](const ContactEvent& e) { return makeKey(e.a, e.partA, e.b, e.partB); };
    return std::pair(key(x), x.kind) < std::pair(key(y), y.kind);
  });
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

void PhysicsWorld::Impl::collectTriggerDistances(Distances& out) {
  for (Body* body : triggers) {
    auto* ghost = static_cast<btGhostObject*>(body->object.get());
    for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
      const Body* other = bodyOf(ghost->getOverlappingObject(i));
      if (!other) continue;
      TriggerContacts contacts(*body, *other, out);
      world.contactPairTest(ghost, other->object.get(), contacts);
    }
  }
}

void PhysicsWorld::Impl::collectCollisionDistances(Distances& out) {
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Body* a = bodyOf(m->getBody0());
    const Body* b = bodyOf(m->getBody1());
    if (!a || !b || !(a->dynamic() || b->dynamic())) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      PairKey key = makeKey(a->id, a->partIndex(p.m_index0), b->id, b->partIndex(p.m_index1));
      keepNearest(out, key, p.getDistance());
    }
  }
}

void PhysicsWorld::Impl::updatePairs(std::set<PairKey>& pairs, const Distances& distances, bool triggers) {
  std::set<PairKey> next;
  for (const auto& [key, distance] : distances) {
    if (distance <= kEnterDistance || (distance <= kLeaveDistance && pairs.contains(key))) next.insert(key);
  }
  auto emit = [&](const PairKey& k, ContactEvent::Kind kind) {
    // Trigger events name the trigger first.
    bool swap = triggers && !find(k.a)->desc.trigger;
    events.push_back(swap ? ContactEvent{kind, k.b, k.partB, k.a, k.partA}
                          : ContactEvent{kind, k.a, k.partA, k.b, k.partB});
  };
  using K = ContactEvent::Kind;
  for (const PairKey& k : next) {
    if (!pairs.contains(k)) emit(k, triggers ? K::TriggerEnter : K::CollisionEnter);
  }
  for (const PairKey& k : pairs) {
    if (!next.contains(k)) emit(k, triggers ? K::TriggerLeave : K::CollisionLeave);
  }
  pairs = std::move(next);
}

void PhysicsWorld::setLayerSource(LayerOf layerOf) { impl_->layerOf = layerOf; }

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                           RayHit& hit) const {
  Vec3 dir = direction.normalized();
  if (dir == Vec3{} || !(maxDistance > 0)) return false;
  return impl_->castRay(origin, dir, std::min(maxDistance, 1e5f), layerMask, nullptr, false, hit);
}

bool PhysicsWorld::groundAt(Vec3 point, BodyId except, RayHit& hit) const {
  constexpr float kHigh = 1e4f;
  Body* self = impl_->find(except);
  return impl_->castRay({point.x, kHigh, point.z}, {0, -1, 0}, 2 * kHigh, ~0u, self ? self->object.get() : nullptr,
                        true, hit);
}

float PhysicsWorld::lowestGround() const {
  if (impl_->lowest) return *impl_->lowest;
  float lowest = 0;
  bool found = false;
  for (const auto& [id, body] : impl_->bodies) {
    if (body->group() != kStaticGroup || !body->desc.solid) continue;
    btVector3 lo, hi;
    body->object->getCollisionShape()->getAabb(body->object->getWorldTransform(), lo, hi);
    lowest = found ? std::min(lowest, lo.y()) : lo.y();
    found = true;
  }
  impl_->lowest = lowest;
  return lowest;
}

bool PhysicsWorld::Impl::castRay(Vec3 origin, Vec3 dir, float length, std::uint32_t mask,
                                 const btCollisionObject* skip, bool solidOnly, RayHit& hit) const {
  RayCandidates candidates(toBt(origin), toBt(origin + dir * length));
  broadphase.rayTest(toBt(origin), toBt(origin + dir * length), candidates);
  bool found = false;
  for (const btCollisionObject* object : candidates.objects) {
    const Body* body = bodyOf(object);
    if (object == skip || !body || (solidOnly && !body->desc.solid)) continue;
    RayHit candidate;
    if (rayBody(*body, origin, dir, found ? hit.distance : length, mask, candidate)) {
      hit = candidate;
      found = true;
    }
  }
  return found;
}

bool PhysicsWorld::Impl::rayMesh(const Body& body, Vec3 origin, Vec3 dir, float length, RayHit& hit) const {
  btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  btCollisionWorld::ClosestRayResultCallback ray(from, to);
  btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
  btCollisionWorld::rayTestSingle(start, end, body.object.get(), body.root(), body.object->getWorldTransform(), ray);
  if (!ray.hasHit()) return false;
  hit = {body.id, 0, fromBt(ray.m_hitPointWorld), fromBt(ray.m_hitNormalWorld).normalized(),
         ray.m_closestHitFraction * length};
  if (hit.normal.dot(dir) > 0) hit.normal = -hit.normal;
  return true;
}

bool PhysicsWorld::Impl::rayBody(const Body& body, Vec3 origin, Vec3 dir, float length, std::uint32_t mask,
                                 RayHit& hit) const {
  auto onMask = [this, mask](const ShapePart& part) {
    int layer = layerOf && part.user ? layerOf(part.user) : part.layer;
    return (mask >> (layer & 31)) & 1u;
  };
  const auto& parts = body.desc.parts;
  if (body.exactMesh) return onMask(parts[0]) && rayMesh(body, origin, dir, length, hit);
  bool found = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!onMask(parts[i])) continue;
    btTransform t = body.object->getWorldTransform();
    if (body.compound) t = t * static_cast<const btCompoundShape*>(body.root())->getChildTransform(int(i));
    Vec3 localOrigin = fromBt(t.invXform(toBt(origin)));
    Vec3 localDir = fromBt(t.getBasis().transpose() * toBt(dir));
    ShapeRayHit h;
    if (!rayShape(parts[i], localOrigin, localDir, found ? hit.distance : length, h)) continue;
    hit = {body.id, int(i), origin + dir * h.distance, fromBt(t.getBasis() * toBt(h.normal)), h.distance};
    found = true;
  }
  return found;
}

namespace {

// Level direction off a surface the character found no footing on: out over the
// edge it touched, or, on a flat top, toward the nearest side of what it landed on
// (across a fence rail, not along it).
Vec3 awayFrom(const SweepCallback& sweep, Vec3 at, Vec3 normal) {
  Vec3 off{normal.x, 0, normal.z};
  if (off.magnitude() >= 0.1f) return off.normalized();
  const btCollisionObject* thing = sweep.m_hitCollisionObject;
  btVector3 lo, hi;
  thing->getCollisionShape()->getAabb(thing->getWorldTransform(), lo, hi);
  std::array<std::pair<float, Vec3>, 4> sides{{{at.x - lo.x(), {-1, 0, 0}},
                                               {hi.x() - at.x, {1, 0, 0}},
                                               {at.z - lo.z(), {0, 0, -1}},
                                               {hi.z() - at.z, {0, 0, 1}}}};
  return std::min_element(sides.begin(), sides.end(), [](auto& a, auto& b) { return a.first < b.first; })->second;
}

}  // namespace

SlideEnd PhysicsWorld::Impl::slide(Body& body, Vec3 from, Vec3 motion, bool vertical,
                                   std::span<const BodyId> ignore, float cosSlope, MoveResult& result) {
  auto* shape = static_cast<btConvexShape*>(body.root());
  btQuaternion turn = body.object->getWorldTransform().getRotation();
  Vec3 p = from;
  for (int i = 0; i < kSlideIterations; ++i) {
    float len = motion.magnitude();
    if (len < 1e-6f) break;
    Vec3 dir = motion / len;
    btVector3 start = toBt(p), end = toBt(p + dir * (len + kSkin));
    SweepCallback sweep(start, end, body.object.get(), ignore);
    world.convexSweepTest(shape, btTransform(turn, start), btTransform(turn, end), sweep);
    if (!sweep.hasHit()) return {p + motion, {}, 0};
    float travel = std::clamp(sweep.m_closestHitFraction * (len + kSkin) - kSkin, 0.0f, len);
    p += dir * travel;
    Vec3 n = fromBt(sweep.m_hitNormalWorld).normalized();
    if (vertical && dir.y < 0 && !sweep.hitStandable) return {p, awayFrom(sweep, p, n), len - travel};
    bool walkable = sweep.hitStandable && n.y >= cosSlope;
    if (vertical && walkable) {
      result.grounded = result.grounded || dir.y < 0;
      break;
    }
    // Walls stop sideways motion without lifting the character up them.
    if (!vertical && !walkable) n = Vec3{n.x, 0, n.z}.normalized();
    Vec3 rest = dir * (len - travel);
    motion = rest - n * rest.dot(n);
  }
  return {p, {}, 0};
}

namespace {

// Whether anything solid other than the body itself reaches into it deeper than a touch.
struct Overlap : btCollisionWorld::ContactResultCallback {
  Overlap(const Body& self, float tolerance) : self_(self), tolerance_(tolerance) {
    m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    m_collisionFilterMask = kSolidGroups;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body* body = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return body && body != &self_ && body->desc.solid && !body->desc.trigger;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < -tolerance_) found = true;
    return 0;
  }
  bool found = false;

 private:
  const Body& self_;
  float tolerance_;
};

}  // namespace

bool PhysicsWorld::fits(BodyId id, Vec3 position, float tolerance) const {
  Body* body = impl_->find(id);
  if (!body) return false;
  btCollisionObject probe;
  probe.setCollisionShape(body->root());
  probe.setWorldTransform(btTransform(body->object->getWorldTransform().getRotation(), toBt(position)));
  probe.setUserPointer(body);
  Overlap overlap(*body, tolerance);
  impl_->world.contactTest(&probe, overlap);
  return !overlap.found;
}

MoveResult PhysicsWorld::move(BodyId id, Vec3 delta, std::span<const BodyId> ignore, float slopeLimitDegrees) {
  MoveResult result;
  Body* body = impl_->find(id);
  if (!body) return result;
  Vec3 from = result.position = position(id);
  if (!body->root()->isConvex()) return result;
  float cosSlope = std::cos(slopeLimitDegrees * kDegToRad);
  Vec3 p = impl_->slide(*body, from, {delta.x, 0, delta.z}, false, ignore, cosSlope, result).position;
  SlideEnd down = impl_->slide(*body, p, {0, delta.y, 0}, true, ignore, cosSlope, result);
  p = down.position;
  // Come down on something with no footing (a car's roof, a fence rail): the step
  // that took the character over it is taken back and it is moved off by as far
  // as it would have fallen, so it can neither stand there nor walk across.
  if (down.rest > 0) {
    Vec3 back{from.x - p.x, 0, from.z - p.z};
    p = impl_->slide(*body, p, back + down.off * down.rest, false, ignore, cosSlope, result).position;
  }
  result.position = p;
  setPose(id, p, rotation(id));
  return result;
}

void PhysicsWorld::addVehicle(BodyId id, const VehicleDesc& desc) {
  Body* body = impl_->find(id);
  if (!body || body->vehicle || !body->dynamic()) return;
  auto vehicle = std::make_unique<Vehicle>();
  btVector3 lo, hi;
  body->root()->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  // The wheels hang from the middle of the chassis, so even a chassis pressed to
  // the ground still finds the road under its wheels and is pushed back up.
  vehicle->reach = half.y() + desc.suspensionRest + desc.wheelRadius;
  int i = 0;
  for (float z : {0.7f, -0.7f}) {
    for (float x : {-0.85f, 0.85f}) {
      vehicle->anchors[i++] = centre + btVector3(x * half.x(), 0, z * half.z());
    }
  }
  body->vehicle = std::move(vehicle);
  impl_->vehicles.push_back(body);
  impl_->configure(*body);
}

void PhysicsWorld::removeVehicle(BodyId id) {
  Body* body = impl_->find(id);
  if (!body || !body->vehicle) return;
  body->vehicle.reset();
  std::erase(impl_->vehicles, body);
  impl_->configure(*body);
}

void PhysicsWorld::driveVehicle(BodyId id, const VehicleInput& input) {
  Body* body = impl_->find(id);
  if (body && body->vehicle) body->vehicle->input = input;
}

float PhysicsWorld::vehicleSpeed(BodyId id) const {
  Body* body = impl_->find(id);
  if (!body || !body->rigid()) return 0;
  const btRigidBody* rb = body->rigid();
  return rb->getLinearVelocity().dot(rb->getWorldTransform().getBasis().getColumn(2));
}

void PhysicsWorld::Impl::driveVehicles(float dt) {
  for (Body* body : vehicles) {
    if (!body->dynamic()) continue;
    for (int wheel = 0; wheel < 4; ++wheel) {
      WheelContact contact;
      if (castWheel(*body, wheel, contact)) pushWheel(*body, wheel, contact, dt);
    }
  }
}

bool PhysicsWorld::Impl::castWheel(const Body& body, int wheel, WheelContact& contact) {
  const Vehicle& car = *body.vehicle;
  const btTransform& t = body.object->getWorldTransform();
  btVector3 from = t * car.anchors[wheel];
  RayHit ground;
  if (!castRay(fromBt(from), fromBt(-t.getBasis().getColumn(1)), car.reach, ~0u, body.object.get(), true, ground)) {
    return false;
  }
  contact.anchor = from;
  contact.point = toBt(ground.point);
  contact.normal = toBt(ground.normal);
  contact.compression = car.reach - ground.distance;
  return true;
}

void PhysicsWorld::Impl::pushWheel(const Body& body, int wheel, const WheelContact& contact, float dt) {
  btRigidBody& rb = *body.rigid();
  const Vehicle& car = *body.vehicle;
  const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
  btVector3 up = basis.getColumn(1), com = rb.getCenterOfMassPosition();
  float carried = body.desc.mass / 4;
  float closing = -rb.getVelocityInLocalPoint(contact.anchor - com).dot(up);
  float spring = std::max(carried * (kSpringRate * contact.compression + kDampingRate * closing), 0.0f);
  rb.applyForce(up * spring, contact.anchor - com);

  bool front = wheel < 2;
  btVector3 heading = basis.getColumn(2);
  if (front) heading = heading.rotate(up, car.input.steerDegrees * kDegToRad);
  heading = (heading - contact.normal * heading.dot(contact.normal)).normalized();
  btVector3 side = contact.normal.cross(heading);
  btVector3 lever = contact.point - com;
  lever -= up * lever.dot(up);
  // Slip is read where the grip acts, so the chassis rocking on its springs does
  // not read as the tyre sliding.
  btVector3 slip = rb.getVelocityInLocalPoint(lever);
  float along = slip.dot(heading);
  float sideways = -slip.dot(side) * carried * kSideGrip / dt;
  float drive = front ? 0.0f : car.input.engineForce;
  float stopping = std::min(car.input.brakeForce + kRollingResistance * spring, std::fabs(along) * carried / dt);
  drive -= std::copysign(stopping, along);
  // The tyre holds its line first and drives or brakes with the grip left over,
  // so full throttle in a bend never lets the rear step out; a share of the grip
  // always stays for driving, so a car turning hard still gets going.
  float grip = kTyreFriction * spring;
  sideways = std::clamp(sideways, -kLineGrip * grip, kLineGrip * grip);
  float spare = std::sqrt(std::max(grip * grip - sideways * sideways, 0.0f));
  drive = std::clamp(drive, -spare, spare);
  rb.applyForce(heading * drive + side * sideways, lever);
}

}  // namespace dl
