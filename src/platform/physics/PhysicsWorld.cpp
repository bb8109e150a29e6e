/*
 * Keeps bodies, each known by an id, in a Bullet world and reports how they touch. A body's
 * description becomes collision shapes, then flags, mass and activation, and only then does the
 * body enter the world; a change of parts, mass or kinematic state takes it out and runs the same
 * path again. A step pushes the vehicles, advances Bullet once, measures contact distances and
 * compares them with the remembered touching pairs, which yields sorted enter and leave events.
 * Ray queries take candidates from the broadphase and then test the bodies' parts.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/ShapeRay.h"

namespace dl {

using namespace physics;

namespace {

// A pair starts touching at distance 0 and stays in touch until it is this far
// apart, so resting contacts that jitter around 0 do not flicker.
constexpr float kEnterDistance = 0.0f;
constexpr float kLeaveDistance = 0.02f;

// Bullet pairs two bodies only if each one's mask holds the other's group, so a group added to one
// row has no effect until the matching row has it too. Static and kinematic bodies do not list
// each other, which keeps unmoved scenery from costing pair work.
int groupMask(int group) {
  switch (group) {
    case kStaticGroup: return kDynamicGroup | kMovingTriggerGroup;
    case kKinematicGroup: return kDynamicGroup | kStaticTriggerGroup | kMovingTriggerGroup;
    case kStaticTriggerGroup: return kDynamicGroup | kKinematicGroup | kMovingTriggerGroup;
    case kMovingTriggerGroup: return kSolidGroups | kStaticTriggerGroup | kMovingTriggerGroup;
    default: return btBroadphaseProxy::AllFilter;
  }
}

// The comparison is exact: a part that is off by a hair merely gets wrapped in a compound, which
// gives the same result with one more level.
bool isIdentity(const ShapePart& part) {
  return part.position == Vec3{} && part.rotation == Quat{};
}

// Bodies whose bounding boxes the ray crosses; the exact test follows.
struct RayCandidates : btBroadphaseRayCallback {
  // The two ends must differ, since their difference is normalized. A ray straight down has
  // direction (0, -1, 0), so its inverse is (large, -1, large) and only the y sign is set; the
  // large value stands in for a division by zero.
  RayCandidates(const btVector3& from, const btVector3& to) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // Only objects in the solid groups become candidates, so a ray passes through bodies in the
    // trigger groups.
    if (proxy->m_collisionFilterGroup & kSolidGroups) {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    return true;
  }
  std::vector<const btCollisionObject*> objects;
};

// A pair of parts can have several contact points, and the deepest one decides: 0.015 followed by
// -0.01 leaves -0.01, which counts as touching.
void keepNearest(Distances& distances, const PairKey& key, float distance) {
  auto [it, added] = distances.try_emplace(key, distance);
  if (!added) it->second = std::min(it->second, distance);
}

// Contact points between a trigger and one other body, for contactPairTest.
struct TriggerContacts : btCollisionWorld::ContactResultCallback {
  TriggerContacts(const Body& trigger, const Body& other, Distances& out)
      : trigger_(trigger), other_(other), out_(out) {
    // Gaps up to the leave distance have to be reported too, or a held pair at 0.01 would look as
    // if it had come apart.
    m_closestDistanceThreshold = kLeaveDistance;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper*, int, int index1) override {
    // Bullet may hand over the two objects in either order, so the part indices are matched to
    // their bodies by object and not by position.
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

// A dynamic body that moves more than half its thickness in one step is swept
// along its path, so a falling or speeding body cannot pass through thin ground.
void sweepFastMotion(Body& body) {
  btRigidBody* rb = body.rigid();
  if (!body.dynamic() || body.desc.parts.empty()) {
    // A threshold of 0 turns the sweep off in Bullet, which also clears what the body had while it
    // was dynamic.
    rb->setCcdMotionThreshold(0);
    return;
  }
  btVector3 lo, hi;
  body.root()->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 half = (hi - lo) * 0.5f;
  // A plate of 1 by 0.2 by 1 has half extents 0.5, 0.1 and 0.5, so it is swept once it moves more
  // than 0.1 in a step, with a sphere of radius 0.09 that fits inside it. The floor of 0.01 keeps
  // a flat body from getting 0, which would switch the sweep off.
  float thinnest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
  rb->setCcdMotionThreshold(thinnest);
  rb->setCcdSweptSphereRadius(thinnest * 0.9f);
}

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
  // Ghost objects learn what overlaps them only through this callback, and collectTriggerDistances
  // reads that list.
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  // Drop pairs whose boxes came apart within the same step, not a tenth of them
  // per step: after a crowd of bodies is teleported the stale pairs would
  // otherwise keep the narrow phase busy for many steps.
  broadphase.m_cupdates = 100;
  dispatcher.setNearCallback(solidPairsOnly);
  // Bullet now refreshes the boxes of active objects only, so code that moves a body by hand must
  // update its box itself, as setPose and shiftOrigin do.
  world.setForceUpdateAllAabbs(false);
  world.setGravity({0, -9.81f, 0});
}

PhysicsWorld::Impl::~Impl() {
  // The world holds plain pointers to the objects, so they are taken out before the map frees
  // them.
  for (auto& [id, body] : bodies) detach(*body);
}

Body* PhysicsWorld::Impl::find(BodyId id) const {
  auto it = bodies.find(id);
  return it == bodies.end() ? nullptr : it->second.get();
}

btCollisionShape* PhysicsWorld::Impl::makeMesh(Body& body, const ShapePart& part, bool exact) {
  // Fewer than three corners make no triangle; the empty shape keeps the body valid without
  // letting it touch anything.
  if (part.triangles.size() < 3) {
    return body.shapes.emplace_back(std::make_unique<btEmptyShape>()).get();
  }
  if (!exact) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounding box until the single recalculation after the loop. The
    // hull fills in any hollows of the mesh.
    for (Vec3 v : part.triangles) hull->addPoint(toBt(v), false);
    hull->recalcLocalAabb();
    return body.shapes.emplace_back(std::move(hull)).get();
  }
  // The single part of a static body: bake its placement into the corners.
  auto& mesh = body.meshes.emplace_back(std::make_unique<btTriangleMesh>());
  // Corners come in threes; one or two left over at the end are ignored.
  for (std::size_t i = 0; i + 2 < part.triangles.size(); i += 3) {
    auto corner = [&](std::size_t k) { return toBt(part.position + part.rotation * part.triangles[k]); };
    mesh->addTriangle(corner(i), corner(i + 1), corner(i + 2));
  }
  // The shape reads its triangles from the mesh without owning it, which is why body.meshes keeps
  // the mesh and buildShapes clears the shapes first.
  return body.shapes.emplace_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true)).get();
}

btCollisionShape* PhysicsWorld::Impl::makeShape(Body& body, const ShapePart& part, bool exactMesh) {
  std::unique_ptr<btCollisionShape> shape;
  switch (part.kind) {
    case ShapeKind::Box: {
      // A mirrored object can give negative extents, and a box needs them positive.
      Vec3 h{std::fabs(part.halfExtents.x), std::fabs(part.halfExtents.y), std::fabs(part.halfExtents.z)};
      shape = std::make_unique<btBoxShape>(toBt(h));
      break;
    }
    case ShapeKind::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(part.radius, 1e-3f));
      break;
    case ShapeKind::Capsule: {
      float radius = std::max(part.radius, 1e-3f);
      // Bullet's capsule height leaves out the round ends: height 2 with radius 0.5 gives a middle
      // of 1. A height under twice the radius gives 0, which is a sphere.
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
  // Real triangles are used only when one mesh is the whole of a body that is not dynamic. A
  // dynamic body, or a body of several parts, gets convex hulls instead.
  bool exactMesh = !body.dynamic() && parts.size() == 1 && parts[0].kind == ShapeKind::Mesh;
  body.exactMesh = exactMesh && parts[0].triangles.size() >= 3;
  // A single part needs a compound only to carry its placement. An exact mesh does not, as
  // makeMesh bakes the placement into its corners.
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
  // Children are added in the order of the parts, so a child's index is its part's index; rayBody
  // relies on this.
  for (const ShapePart& part : parts) {
    compound->addChildShape(pose(part.position, part.rotation), makeShape(body, part, false));
  }
  body.shapes.push_back(std::move(compound));
}

// Brings the Bullet object in line with the description. It runs before attach, because the world
// looks at the static flag, which follows from the mass set here, when a body is added.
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
  // Without the flag, adding the body to the world would give it the world's gravity again.
  rb->setFlags(body.desc.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  btVector3 inertia(0, 0, 0);
  if (body.dynamic()) {
    if (body.desc.parts.empty()) {
      // An empty shape cannot work out an inertia, so a stand-alone value is used: a mass of 10
      // gets 1 about each axis.
      inertia = btVector3(1, 1, 1) * (0.1f * body.desc.mass);
    } else {
      body.root()->calculateLocalInertia(body.desc.mass, inertia);
    }
  }
  rb->setMassProps(body.dynamic() ? body.desc.mass : 0, inertia);
  rb->updateInertiaTensor();
  sweepFastMotion(body);
  // Comes after setMassProps, because Bullet turns the acceleration into a force with the mass the
  // body has at this moment.
  rb->setGravity(body.desc.gravity ? world.getGravity() : btVector3(0, 0, 0));
  if (body.desc.kinematic || body.vehicle) {
    // These must not fall asleep: a kinematic body is moved from outside, and driveVehicle stores
    // new input without waking the car.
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

// Bullet keeps contacts and the group from the time a body was added, so new shapes or a new kind
// need it out and in again. The remembered pairs stay, so a touch that lasts through the rebuild
// raises no second enter event.
void PhysicsWorld::Impl::rebuild(Body& body) {
  detach(body);
  buildShapes(body);
  configure(body);
  attach(body);
  ++body.revision;
  lowest.reset();
}

// Forgets the pairs without leave events. It must run before a body goes, since updatePairs looks
// up the bodies of remembered pairs without checking for null.
void PhysicsWorld::Impl::dropPairs(BodyId id) {
  for (auto* pairs : {&triggerPairs, &collisionPairs}) {
    std::erase_if(*pairs, [id](const PairKey& k) { return k.a == id || k.b == id; });
  }
}

// Works from Bullet's contact manifolds, so it has to be called while the object is still in the
// world. Static and kinematic neighbours ignore the plain activate call.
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
    // Starts with mass 0; configure sets the real mass and inertia.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->root());
    body->object = std::make_unique<btRigidBody>(info);
  }
  body->object->setUserPointer(body.get());
  body->object->setWorldTransform(pose(desc.position, desc.rotation));
  // Bullet measures motion from the interpolation pose, so a body must not seem to have come from
  // the origin in its first step.
  if (btRigidBody* rb = body->rigid()) rb->setInterpolationWorldTransform(rb->getWorldTransform());
  impl_->configure(*body);
  impl_->attach(*body);
  impl_->lowest.reset();
  BodyId id = body->id;
  if (desc.trigger) impl_->triggers.push_back(body.get());
  // Moving the owner into the map leaves the body at its address, so the pointers stored above
  // stay valid.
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
  // These lists hold plain pointers, so they are cleared before the map frees the body.
  std::erase(impl_->triggers, body);
  std::erase(impl_->vehicles, body);
  impl_->bodies.erase(id);
  impl_->resting.erase(id);
  impl_->lowest.reset();
}

void PhysicsWorld::setParts(BodyId id, std::vector<ShapePart> parts) {
  Body* body = impl_->find(id);
  if (!body) return;
  // Finds where an old part went by its user pointer; the first match wins and -1 means it is
  // gone. It reads the old parts, so the pairs are renumbered before the description is replaced.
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
      // If the collider at part 2 is now part 0, its pairs carry on under 0 and raise no new enter
      // event. Pairs of a part that is gone are dropped without a leave event.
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
  // An unknown body or part counts as standable.
  return !body || part < 0 || part >= int(body->desc.parts.size()) || body->desc.parts[part].standable;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  Body* body = impl_->find(id);
  if (!body || body->desc.kinematic == kinematic) return;
  body->desc.kinematic = kinematic;
  // A full rebuild is needed because a lone mesh changes between triangles and hull, and mass and
  // flags change with it.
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
  // Shapes stay as they are, so no rebuild is needed. configure also marks a dynamic body active,
  // so one that slept does not miss the change.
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
  // Has to come before the new pose is set, since it compares the old bottom with the new one.
  if (body->group() == kStaticGroup) impl_->lowerGround(*body, t);
  body->object->setWorldTransform(t);
  btRigidBody* rb = body->rigid();
  if (body->dynamic()) {
    // A dynamic body put somewhere else arrives there; it is not swept across.
    rb->setInterpolationWorldTransform(t);
    rb->activate(true);
  }
  // Lets ray queries find the body at its new place before the next step. A kinematic body's
  // interpolation pose is left behind on purpose: Bullet derives its velocity from the difference,
  // which is how it carries what stands on it.
  impl_->world.updateSingleAabb(body->object.get());
  // Kinematic bodies wake what they touch by themselves; static ones do not.
  if (body->group() == kStaticGroup) impl_->wakeTouching(body->object.get());
}

Vec3 PhysicsWorld::position(BodyId id) const {
  Body* body = impl_->find(id);
  return body ? fromBt(body->object->getWorldTransform().getOrigin()) : Vec3{};
}

void PhysicsWorld::shiftOrigin(Vec3 by) {
  const btVector3 back = toBt(-by);
  for (auto& [id, body] : impl_->bodies) {
    btCollisionObject& o = *body->object;
    o.getWorldTransform().getOrigin() += back;
    // With both poses equal, the shift is not taken for motion: no sweep, and no velocity for
    // kinematic bodies.
    o.setInterpolationWorldTransform(o.getWorldTransform());
    if (o.getBroadphaseHandle()) impl_->world.updateSingleAabb(&o);
  }
}

float PhysicsWorld::heightAboveBottom(BodyId id) const {
  Body* body = impl_->find(id);
  if (!body) return 0;
  btVector3 lo, hi;
  body->object->getCollisionShape()->getAabb(body->object->getWorldTransform(), lo, hi);
  // A centred box of height 1 gives 0.5. If its part sits 1 above the origin, the result is -0.5,
  // as the origin is then below the bottom.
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
  // Zero means a full stop, so the spin goes too; any other velocity leaves the spin alone.
  if (velocity == Vec3{}) rb->setAngularVelocity({0, 0, 0});
  if (body->dynamic()) rb->activate(true);
}

void PhysicsWorld::step(float dt) {
  impl_->events.clear();
  // Written this way round so that NaN is turned away along with zero and negative steps. The old
  // events are gone by then.
  if (!(dt > 0)) return;
  // Bullet clears applied forces at the end of a step, so the wheels push anew before each one.
  impl_->driveVehicles(dt);
  // With 0 substeps Bullet takes one step of exactly dt instead of dividing the time into its own
  // fixed steps.
  impl_->world.stepSimulation(dt, 0);
  Distances triggers, collisions;
  impl_->collectTriggerDistances(triggers);
  impl_->collectCollisionDistances(collisions);
  impl_->updatePairs(impl_->triggerPairs, triggers, true);
  impl_->updatePairs(impl_->collisionPairs, collisions, false);
  // Sorts by bodies and parts, then by kind, so the order does not hang on how Bullet happens to
  // list its contacts.
  std::sort(impl_->events.begin(), impl_->events.end(), [](const ContactEvent& x, const ContactEvent& y) {
    auto key = [](const ContactEvent& e) { return makeKey(e.a, e.partA, e.b, e.partB); };
    return std::pair(key(x), x.kind) < std::pair(key(y), y.kind);
  });
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

void PhysicsWorld::Impl::collectTriggerDistances(Distances& out) {
  for (Body* body : triggers) {
    auto* ghost = static_cast<btGhostObject*>(body->object.get());
    // The ghost's list only says that boxes overlap; contactPairTest then measures the real
    // shapes.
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
    // At a distance of 0.01, a pair that touched before stays and one that did not is left out; at
    // 0.03 both are out. A pair with no measured distance is out as well.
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
  // Also rejects a NaN length. The cap below turns an endless ray into one Bullet can work with.
  if (dir == Vec3{} || !(maxDistance > 0)) return false;
  return impl_->castRay(origin, dir, std::min(maxDistance, 1e5f), layerMask, nullptr, false, hit);
}

// Looks down from a height of 10000 and ignores point.y, so it finds the topmost solid surface in
// that column, such as a roof above the point. If the id is unknown, nothing is skipped.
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
    // The first body replaces the starting 0, so ground that lies wholly at 5 gives 5 and not 0.
    lowest = found ? std::min(lowest, lo.y()) : lo.y();
    found = true;
  }
  impl_->lowest = lowest;
  return lowest;
}

// A static body moving keeps the lowest ground as it is, or lowers it, unless it
// was the lowest and rises: only then is every body looked at again.
void PhysicsWorld::Impl::lowerGround(const Body& body, const btTransform& to) {
  if (!lowest || !body.desc.solid) return;
  btVector3 lo, hi;
  body.object->getCollisionShape()->getAabb(body.object->getWorldTransform(), lo, hi);
  const float was = lo.y();
  body.object->getCollisionShape()->getAabb(to, lo, hi);
  // With the lowest at 0, a move from 2 to -1 makes it -1, a move from 5 to 3 changes nothing, and
  // a move from 0 to 3 clears it so that lowestGround searches again.
  if (lo.y() <= *lowest) lowest = lo.y();
  else if (was <= *lowest) lowest.reset();
}

// The direction must have length 1, as distances are measured along it.
bool PhysicsWorld::Impl::castRay(Vec3 origin, Vec3 dir, float length, std::uint32_t mask,
                                 const btCollisionObject* skip, bool solidOnly, RayHit& hit) const {
  RayCandidates candidates(toBt(origin), toBt(origin + dir * length));
  broadphase.rayTest(toBt(origin), toBt(origin + dir * length), candidates);
  bool found = false;
  for (const btCollisionObject* object : candidates.objects) {
    const Body* body = bodyOf(object);
    if (object == skip || !body || (solidOnly && !body->desc.solid)) continue;
    RayHit candidate;
    // Each hit shortens the ray for the bodies after it, so the last hit kept is the nearest. The
    // separate candidate keeps a miss from spoiling it.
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
  // A triangle can be struck from behind, so the normal is turned to face the ray.
  if (hit.normal.dot(dir) > 0) hit.normal = -hit.normal;
  return true;
}

bool PhysicsWorld::Impl::rayBody(const Body& body, Vec3 origin, Vec3 dir, float length, std::uint32_t mask,
                                 RayHit& hit) const {
  auto onMask = [this, mask](const ShapePart& part) {
    // A layer source, once set, overrules the layer stored in the part, so layer changes count
    // without a rebuild.
    int layer = layerOf && part.user ? layerOf(part.user) : part.layer;
    // A mask of 4 has bit 2 set and so accepts layer 2. Keeping the low five bits holds the shift
    // within the mask's 32 bits.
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
    // For a rotation the transpose is the inverse. Neither it nor the move changes lengths, so the
    // local hit distance also holds in the world.
    Vec3 localDir = fromBt(t.getBasis().transpose() * toBt(dir));
    ShapeRayHit h;
    if (!rayShape(parts[i], localOrigin, localDir, found ? hit.distance : length, h)) continue;
    hit = {body.id, int(i), origin + dir * h.distance, fromBt(t.getBasis() * toBt(h.normal)), h.distance};
    found = true;
  }
  return found;
}

}  // namespace dl
