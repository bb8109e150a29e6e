#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FallRescue.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace dl {

namespace {

// A smaller Rigidbody mass is raised to this, because the world treats a body without positive
// mass as static.
constexpr float kMinMass = 1e-3f;

struct Placement {
  Vec3 position;
  Quat rotation;
  bool operator==(const Placement&) const = default;
};

Placement between(const Placement& from, const Placement& to, float share) {
  const Quat& a = from.rotation;
  Quat b = to.rotation;
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  auto mix = [share](float u, float v) { return u + (v - u) * share; };
  return {from.position + (to.position - from.position) * share,
          Quat{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w)}.normalized()};
}

bool sameShape(const ShapePart& a, const ShapePart& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
         a.position == b.position && a.rotation == b.rotation && a.layer == b.layer && a.standable == b.standable &&
         a.user == b.user && a.triangles == b.triangles;
}

// Order counts. Taking both end iterators makes lists of different length compare unequal instead
// of reading past the shorter one.
bool sameParts(const std::vector<ShapePart>& a, const std::vector<ShapePart>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameShape);
}

// Where an object's origin lies in the unscaled frame of its ancestor `body`,
// built from local values only, so a body's parts stay put while it moves.
Placement placementIn(const Object& o, const Object& body) {
  // The walk ends at the body, whose own frame is the identity. `body` must be `o` or one of its
  // ancestors, which holds for owners found by nearestBody.
  if (&o == &body) return {};
  Placement up = placementIn(*o.parent(), body);
  // The offset takes the parent's whole world scale because the body's frame has none: under a
  // parent scaled by 2, a child at local x 3 lies 6 along.
  return {up.position + up.rotation * o.parent()->lossyScale().scaled(o.localPosition()),
          up.rotation * o.localRotation()};
}

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  std::uint64_t order = 0;  // attach order
  bool mover = false;
  bool queued = true;             // to be placed again by the next sync
  BodyRecord* carrier = nullptr;  // the nearest body at the last sync, triggers and movers too
  BodyRecord* owner = nullptr;    // the body it was made a part of by the last sync
  BodyId body = 0;                // its own body, when it has no owner
  bool trigger = false;
  bool solid = true;
  bool moving = false;
  ShapePart shape;  // as the world has it, for its own body
  ShapePart part;   // as its owner should have it
  Placement placed;
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  BodyId body = 0;
  std::vector<ShapePart> parts;  // as the world has them
  bool partsStale = true;        // a part came, went or changed since the last sync
  bool moved = true;             // its object moved since the last sync
  Placement written;             // the object's pose when body and object last agreed
  Placement stepFrom;            // its pose when the last step began, for drawing between steps
  float mass = 0;
  bool kinematic = false;
  bool gravity = true;
};

// What the physics follows on one object: its attached colliders.
struct Watch {
  std::vector<ColliderRecord*> colliders;
  int bodies = 0;
};
// Two things that meet in a trigger: bodies (with everything riding on them) or
// colliders of their own, the lesser first.
using Presence = std::pair<const void*, const void*>;
using ColliderPair = std::pair<const Collider*, const Collider*>;

}  // namespace

// Only colliders whose objects moved (or changed parent, or were attached, or had
// their fields set by name) are placed again; the objects tell the physics when
// they move, so a sync where nothing moved costs nothing.
struct PhysicsSystem::Impl final : TransformWatcher {
  PhysicsWorld world;
  FallRescue rescue{world};
  // Records in attach order, which fixes the order bodies are made in. The maps
  // own them; their nodes never move.
  std::unordered_map<const Collider*, ColliderRecord> colliders;
  std::vector<ColliderRecord*> colliderOrder;
  std::unordered_map<const Rigidbody*, BodyRecord> bodies;
  std::vector<BodyRecord*> bodyOrder;
  // Bodies drawn between their steps, with their objects' own local poses to go back to
  // exactly (a pose set in the world and read back may differ in its last bit).
  std::vector<std::pair<BodyRecord*, Placement>> drawnBetween;
  std::unordered_map<const Object*, BodyRecord*> bodyAt;  // objects holding an attached Rigidbody
  std::unordered_map<const Object*, int> movers;          // objects holding attached movers, and how many
  std::vector<VehicleController*> vehicles;
  std::unordered_map<const Object*, Watch> watched;
  std::vector<ColliderRecord*> queue;  // records to place again
  bool allQueued = false;              // bodies came or went: every collider's body may differ
  std::uint64_t attached = 0;
  // The touching collider pairs of each two things that meet in a trigger: a body
  // is in a trigger from its first collider's entry to its last one's exit.
  std::map<Presence, std::set<ColliderPair>> inside;

  void worldMoved(Object& o) override;
  void enqueue(ColliderRecord& rec);
  void watch(const Object& o, ColliderRecord* collider, int bodies);
  void unwatch(const Object& o, ColliderRecord* collider, int bodies);
  BodyRecord* nearestBody(const Object& o) const;
  BodyRecord* carrierOf(const Collider& c) const;
  bool hasMover(const Object& o) const { return movers.contains(&o); }
  BodyRecord* carBody(const VehicleController& vehicle) const;
  Placement ownPlacement(const ColliderRecord& rec) const;
  ShapePart partOf(const Collider& c, const BodyRecord& owner) const;
  /// Takes up what moved; a fixed step also takes up every body's settings.
  void sync(bool settings);
  void place(ColliderRecord& rec);
  void syncOwn(ColliderRecord& rec);
  void dropOwn(ColliderRecord& rec);
  void gatherParts(BodyRecord& rec);
  void syncBody(BodyRecord& rec);
  void drive();
  void writeBack();
  Collider* colliderAt(BodyId body, int part) const;
  bool sameBody(const Collider& a, const Collider& b) const;
  std::vector<BodyId> sameCharacter(const CharacterMover& mover) const;
  const void* holderOf(const Collider& c) const;
  bool changesPresence(ContactEvent::Kind kind, const Collider& trigger, const Collider& other);
  void forgetPresence(const void* gone);
  void keepInWorld();
};

void PhysicsSystem::Impl::worldMoved(Object& o) {
  auto it = watched.find(&o);
  if (it == watched.end()) return;
  for (ColliderRecord* rec : it->second.colliders) enqueue(*rec);
  if (it->second.bodies > 0) {
    if (auto at = bodyAt.find(&o); at != bodyAt.end()) at->second->moved = true;
  }
}

void PhysicsSystem::Impl::enqueue(ColliderRecord& rec) {
  if (rec.queued) return;
  rec.queued = true;
  queue.push_back(&rec);
}

void PhysicsSystem::Impl::watch(const Object& o, ColliderRecord* collider, int bodies) {
  Watch& w = watched[&o];
  if (collider) w.colliders.push_back(collider);
  w.bodies += bodies;
  const_cast<Object&>(o).setTransformWatcher(this);
}

void PhysicsSystem::Impl::unwatch(const Object& o, ColliderRecord* collider, int bodies) {
  auto it = watched.find(&o);
  if (it == watched.end()) return;
  std::erase(it->second.colliders, collider);
  it->second.bodies -= bodies;
  if (!it->second.colliders.empty() || it->second.bodies > 0) return;
  const_cast<Object&>(o).setTransformWatcher(nullptr);
  watched.erase(it);
}

BodyRecord* PhysicsSystem::Impl::carrierOf(const Collider& c) const {
  auto it = colliders.find(&c);
  if (it == colliders.end() || it->second.queued || allQueued) return nearestBody(c.object());
  return it->second.carrier;
}

// Starts at the object itself, so a Rigidbody on the collider's own object wins over one higher
// up.
BodyRecord* PhysicsSystem::Impl::nearestBody(const Object& o) const {
  for (const Object* at = &o; at; at = at->parent()) {
    if (auto it = bodyAt.find(at); it != bodyAt.end()) return it->second;
  }
  return nullptr;
}

// Looks at the vehicle's own object only, not its ancestors, and gives null until a sync has made
// the body.
BodyRecord* PhysicsSystem::Impl::carBody(const VehicleController& vehicle) const {
  auto it = bodyAt.find(&vehicle.object());
  return it != bodyAt.end() && it->second->body ? it->second : nullptr;
}

// The body's origin sits at the collider's centre, not at the object's origin; move relies on this
// when it turns a shift of the body into one of the object.
Placement PhysicsSystem::Impl::ownPlacement(const ColliderRecord& rec) const {
  const Object& o = rec.collider->object();
  // A character's capsule stays upright however its object turns.
  return {o.transformPoint(rec.collider->center), rec.mover ? Quat{} : o.rotation()};
}

ShapePart PhysicsSystem::Impl::partOf(const Collider& c, const BodyRecord& owner) const {
  const Object& o = c.object();
  ShapePart part = c.shape(o.lossyScale());
  Placement at = placementIn(o, owner.rigidbody->object());
  part.position = at.position + at.rotation * o.lossyScale().scaled(c.center);
  part.rotation = at.rotation;
  part.layer = o.layer;
  part.standable = c.standable;
  part.user = const_cast<Collider*>(&c);
  return part;
}

void PhysicsSystem::Impl::sync(bool settings) {
  if (allQueued) {
    for (ColliderRecord* rec : colliderOrder) enqueue(*rec);
    allQueued = false;
  }
  // In attach order, which fixes the order bodies are made in.
  std::sort(queue.begin(), queue.end(), [](auto* a, auto* b) { return a->order < b->order; });
  for (ColliderRecord* rec : queue) place(*rec);
  queue.clear();
  for (BodyRecord* rec : bodyOrder) {
    if (rec->partsStale) gatherParts(*rec);
    if (settings || rec->moved || !rec->body) syncBody(*rec);
  }
}

void PhysicsSystem::Impl::place(ColliderRecord& rec) {
  rec.queued = false;
  Collider& c = *rec.collider;
  BodyRecord* was = rec.owner;
  rec.carrier = nearestBody(c.object());
  rec.owner = rec.mover || c.isTrigger || !c.isSolid ? nullptr : rec.carrier;
  if (was && was != rec.owner) was->partsStale = true;
  if (!rec.owner) {
    syncOwn(rec);
    return;
  }
  dropOwn(rec);
  ShapePart part = partOf(c, *rec.owner);
  if (was != rec.owner || !sameShape(part, rec.part)) rec.owner->partsStale = true;
  rec.part = std::move(part);
}

void PhysicsSystem::Impl::syncOwn(ColliderRecord& rec) {
  Collider& c = *rec.collider;
  const Object& o = c.object();
  bool trigger = c.isTrigger && !rec.mover;
  bool solid = c.isSolid || trigger || rec.mover;
  bool moving = rec.mover || ((trigger || !solid) && nearestBody(o));
  ShapePart shape = c.shape(o.lossyScale());
  shape.layer = o.layer;
  shape.standable = c.standable;
  shape.user = &c;
  Placement at = ownPlacement(rec);
  if (rec.body && (rec.trigger != trigger || rec.solid != solid)) dropOwn(rec);
  if (!rec.body) {
    BodyDesc desc;
    desc.parts = {shape};
    desc.trigger = trigger;
    desc.solid = solid;
    desc.kinematic = moving;
    desc.position = at.position;
    desc.rotation = at.rotation;
    rec.body = world.add(desc);
    rec.trigger = trigger;
    rec.solid = solid;
    rec.moving = moving;
    rec.shape = shape;
    rec.placed = at;
    return;
  }
  if (rec.moving != moving) world.setKinematic(rec.body, moving);
  if (!sameShape(shape, rec.shape)) world.setParts(rec.body, {shape});
  if (!(at == rec.placed)) world.setPose(rec.body, at.position, at.rotation);
  rec.moving = moving;
  rec.shape = shape;
  rec.placed = at;
}

void PhysicsSystem::Impl::dropOwn(ColliderRecord& rec) {
  if (!rec.body) return;
  world.remove(rec.body);
  rec.body = 0;
}

// The parts of a body in attach order of their colliders.
void PhysicsSystem::Impl::gatherParts(BodyRecord& rec) {
  std::vector<ShapePart> wanted;
  for (const ColliderRecord* c : colliderOrder) {
    if (c->owner == &rec) wanted.push_back(c->part);
  }
  rec.partsStale = false;
  if (!rec.body) {
    rec.parts = std::move(wanted);
  } else if (!sameParts(wanted, rec.parts)) {
    world.setParts(rec.body, rec.parts = std::move(wanted));
  }
}

void PhysicsSystem::Impl::syncBody(BodyRecord& rec) {
  rec.moved = false;
  const Rigidbody& rb = *rec.rigidbody;
  const Object& o = rb.object();
  float mass = std::max(rb.mass, kMinMass);
  bool kinematic = rb.isKinematic || hasMover(o);
  Placement now{o.position(), o.rotation()};
  if (!rec.body) {
    BodyDesc desc;
    desc.parts = rec.parts;
    desc.mass = mass;
    desc.kinematic = kinematic;
    desc.gravity = rb.useGravity;
    desc.position = now.position;
    desc.rotation = now.rotation;
    rec.body = world.add(desc);
    rec.mass = mass;
    rec.kinematic = kinematic;
    rec.gravity = rb.useGravity;
    rec.written = now;
    return;
  }
  if (mass != rec.mass) world.setMass(rec.body, rec.mass = mass);
  if (kinematic != rec.kinematic) world.setKinematic(rec.body, rec.kinematic = kinematic);
  if (rb.useGravity != rec.gravity) world.setGravityEnabled(rec.body, rec.gravity = rb.useGravity);
  // Game code put the object somewhere: the body goes there too.
  if (!(now == rec.written)) world.setPose(rec.body, now.position, now.rotation);
  rec.written = now;
}

void PhysicsSystem::Impl::drive() {
  for (VehicleController* vehicle : vehicles) {
    BodyRecord* car = carBody(*vehicle);
    // A car held kinematic takes no input.
    if (!car || !world.isDynamic(car->body)) continue;
    // Called on every step because it does nothing once the body has wheels; the wheel sizes are
    // therefore taken only at that first call.
    world.addVehicle(car->body, {vehicle->wheelRadius, vehicle->suspensionRest});
    world.driveVehicle(car->body, vehicle->input(world.vehicleSpeed(car->body)));
  }
}

void PhysicsSystem::Impl::writeBack() {
  for (BodyRecord* rec : bodyOrder) {
    if (!world.isDynamic(rec->body)) continue;
    Object& o = rec->rigidbody->object();
    // A body at rest leaves its object, and the colliders beneath it, untouched.
    rec->stepFrom = rec->written;
    if (Vec3 p = world.position(rec->body); !(p == o.position())) o.setPosition(p);
    if (Quat q = world.rotation(rec->body); !(q == o.rotation())) o.setRotation(q);
    rec->written = {o.position(), o.rotation()};
    rec->moved = false;
  }
}

// The address is looked up among the attached colliders before anyone follows it, so a part whose
// collider is gone gives null.
Collider* PhysicsSystem::Impl::colliderAt(BodyId body, int part) const {
  auto* c = static_cast<Collider*>(world.partUser(body, part));
  return c && colliders.contains(c) ? c : nullptr;
}

bool PhysicsSystem::Impl::sameBody(const Collider& a, const Collider& b) const {
  BodyRecord* owner = carrierOf(a);
  return owner && owner == carrierOf(b);
}

// The bodies of the colliders on the mover's object and beneath it, and the body carrying it.
std::vector<BodyId> PhysicsSystem::Impl::sameCharacter(const CharacterMover& mover) const {
  std::vector<BodyId> out;
  if (BodyRecord* carrier = carrierOf(mover)) out.push_back(carrier->body);
  std::function<void(const Object&)> gather = [&](const Object& o) {
    if (auto it = watched.find(&o); it != watched.end()) {
      for (const ColliderRecord* rec : it->second.colliders) {
        if (rec->collider == &mover) continue;
        if (rec->body) out.push_back(rec->body);
        if (rec->owner) out.push_back(rec->owner->body);
      }
    }
    for (size_t i = 0; i < o.childCount(); ++i) gather(*o.child(i));
  };
  gather(mover.object());
  return out;
}

// What a collider belongs to in a trigger: the body it rides on (a trigger on the
// car is the car too), else itself.
const void* PhysicsSystem::Impl::holderOf(const Collider& c) const {
  BodyRecord* body = carrierOf(c);
  return body ? static_cast<const void*>(body->rigidbody) : &c;
}

bool PhysicsSystem::Impl::changesPresence(ContactEvent::Kind kind, const Collider& trigger, const Collider& other) {
  Presence key = std::minmax(holderOf(trigger), holderOf(other));
  ColliderPair pair = std::minmax(&trigger, &other);
  if (kind == ContactEvent::Kind::TriggerEnter) {
    auto& in = inside[key];
    return in.insert(pair).second && in.size() == 1;
  }
  auto it = inside.find(key);
  if (it == inside.end() || !it->second.erase(pair)) return false;
  if (!it->second.empty()) return false;
  inside.erase(it);
  return true;
}

// A collider or body leaving the world takes its presences along, without exit events.
void PhysicsSystem::Impl::forgetPresence(const void* gone) {
  for (auto it = inside.begin(); it != inside.end();) {
    std::erase_if(it->second, [gone](const ColliderPair& p) { return p.first == gone || p.second == gone; });
    bool drop = it->first.first == gone || it->first.second == gone || it->second.empty();
    it = drop ? inside.erase(it) : std::next(it);
  }
}

void PhysicsSystem::Impl::keepInWorld() {
  rescue.beginStep();
  for (BodyRecord* rec : bodyOrder) {
    if (!world.isDynamic(rec->body)) continue;
    Object& o = rec->rigidbody->object();
    if (rescue.keep(o, rec->body)) rec->stepFrom = rec->written = {o.position(), o.rotation()};
  }
  for (ColliderRecord* rec : colliderOrder) {
    if (rec->mover && rec->body) rescue.keepWalker(rec->collider->object(), rec->body);
  }
}

namespace {

// Every component of the collider's object, then of its Rigidbody's object when
// that is an ancestor, hears about `other`.
void notify(Collider& self, Collider& other, PhysicsSystem::Hook hook) {
  // The list is taken before any hook runs, since a hook may change the components being walked;
  // each entry is checked again just before its call.
  std::vector<Ref<Component>> targets;
  for (auto& c : self.object().components()) targets.emplace_back(c.get());
  Rigidbody* rb = self.attachedRigidbody();
  if (rb && &rb->object() != &self.object()) {
    for (auto& c : rb->object().components()) targets.emplace_back(c.get());
  }
  Ref<Collider> keep(&other);
  for (auto& target : targets) {
    if (Component* c = target.get(); c && keep) (c->*hook)(*keep);
  }
}

PhysicsSystem::Hook hookFor(ContactEvent::Kind kind) {
  switch (kind) {
    case ContactEvent::Kind::TriggerEnter: return &Component::onTriggerEnter;
    case ContactEvent::Kind::TriggerLeave: return &Component::onTriggerExit;
    case ContactEvent::Kind::CollisionEnter: return &Component::onCollisionEnter;
    case ContactEvent::Kind::CollisionLeave: break;
  }
  return &Component::onCollisionExit;
}

}  // namespace

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
  // A layer changed by game code counts for the very next ray, moved or not.
  impl_->world.setLayerSource([](const void* user) { return static_cast<const Collider*>(user)->object().layer; });
}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::fixedStep(float dt) {
  impl_->sync(true);
  impl_->drive();
  impl_->world.step(dt);
  impl_->writeBack();
  impl_->keepInWorld();
  struct Contact {
    Hook hook;
    Ref<Collider> a, b;
  };
  // Resolved before any handler runs: handlers may switch colliders off.
  std::vector<Contact> contacts;
  for (const ContactEvent& e : impl_->world.events()) {
    Collider* a = impl_->colliderAt(e.a, e.partA);
    Collider* b = impl_->colliderAt(e.b, e.partB);
    if (!a || !b || impl_->sameBody(*a, *b)) continue;
    bool trigger = e.kind == ContactEvent::Kind::TriggerEnter || e.kind == ContactEvent::Kind::TriggerLeave;
    if (trigger && !impl_->changesPresence(e.kind, *a, *b)) continue;
    contacts.push_back({hookFor(e.kind), a, b});
  }
  // A collider taken out of the world by an earlier handler hears nothing more.
  auto inWorld = [this](const Collider& c) { return impl_->colliders.contains(&c); };
  for (const Contact& c : contacts) {
    if (c.a && c.b) deliver(c.hook, *c.a, *c.b, inWorld);
  }
}

// The bodies go back with their objects, and each then takes its object's place as
// worked out anew, so the next sync finds nothing to change: the world is the same
// whether or not anything read those places before (a window draws them all, a
// headless run few), and a replay of either goes the same way.
void PhysicsSystem::originShifted(Vec3 by) {
  impl_->world.shiftOrigin(by);
  for (BodyRecord* rec : impl_->bodyOrder) {
    if (!rec->body) continue;
    const Object& o = rec->rigidbody->object();
    rec->stepFrom = rec->written = {o.position(), o.rotation()};
    impl_->world.setPose(rec->body, rec->written.position, rec->written.rotation);
  }
  for (ColliderRecord* rec : impl_->colliderOrder) {
    if (!rec->body) continue;
    rec->placed = impl_->ownPlacement(*rec);
    impl_->world.setPose(rec->body, rec->placed.position, rec->placed.rotation);
  }
  impl_->rescue.originShifted(by);
}

void PhysicsSystem::beginDrawnPoses(float share) {
  for (BodyRecord* rec : impl_->bodyOrder) {
    if (!impl_->world.isDynamic(rec->body) || rec->stepFrom == rec->written) continue;
    Object& o = rec->rigidbody->object();
    if (!(Placement{o.position(), o.rotation()} == rec->written)) continue;  // the game moved it since
    impl_->drawnBetween.push_back({rec, {o.localPosition(), o.localRotation()}});
    const Placement drawn = between(rec->stepFrom, rec->written, share);
    o.setPosition(drawn.position);
    o.setRotation(drawn.rotation);
  }
}

void PhysicsSystem::endDrawnPoses() {
  for (auto& [rec, local] : impl_->drawnBetween) {
    Object& o = rec->rigidbody->object();
    o.setLocalPosition(local.position);
    o.setLocalRotation(local.rotation);
  }
  impl_->drawnBetween.clear();
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                            RaycastHit& hit) {
  impl_->sync(false);
  RayHit found;
  if (!impl_->world.raycast(origin, direction, maxDistance, layerMask, found)) return false;
  Collider* c = impl_->colliderAt(found.body, found.part);
  if (!c) return false;
  hit = {c, found.point, found.normal, found.distance};
  return true;
}

float PhysicsSystem::lowestGround() const { return impl_->world.lowestGround(); }

void PhysicsSystem::deliver(Hook hook, Collider& a, Collider& b,
                            const std::function<bool(const Collider&)>& stillThere) {
  Ref<Collider> first(&a), second(&b);
  if (stillThere(a) && stillThere(b)) notify(a, b, hook);
  // The first side's handlers may have destroyed either collider, so the references are tested
  // before `a` and `b` are touched again.
  if (first && second && stillThere(a) && stillThere(b)) notify(b, a, hook);
}

namespace {
// Staged events skip the check, so a scenario can also name a collider that is switched off.
bool always(const Collider&) { return true; }
}  // namespace

// Staged events run their handlers at once and leave the world's record of touching pairs as it
// is.
void PhysicsSystem::deliverTriggerEnter(Collider& trigger, Collider& other) {
  deliver(&Component::onTriggerEnter, trigger, other, always);
}

void PhysicsSystem::deliverTriggerExit(Collider& trigger, Collider& other) {
  deliver(&Component::onTriggerExit, trigger, other, always);
}

void PhysicsSystem::deliverCollisionEnter(Collider& a, Collider& b) {
  deliver(&Component::onCollisionEnter, a, b, always);
}

void PhysicsSystem::deliverCollisionExit(Collider& a, Collider& b) {
  deliver(&Component::onCollisionExit, a, b, always);
}

void PhysicsSystem::attach(Collider& collider) {
  auto [it, added] = impl_->colliders.try_emplace(&collider);
  if (!added) return;
  ColliderRecord& rec = it->second;
  rec.collider = &collider;
  rec.order = impl_->attached++;
  rec.mover = dynamic_cast<CharacterMover*>(&collider) != nullptr;
  if (rec.mover) ++impl_->movers[&collider.object()];
  impl_->colliderOrder.push_back(&rec);
  impl_->queue.push_back(&rec);
  impl_->watch(collider.object(), &rec, 0);
}

size_t PhysicsSystem::colliderCount() const { return impl_->colliders.size(); }

void PhysicsSystem::refresh(const Collider& collider) {
  if (auto it = impl_->colliders.find(&collider); it != impl_->colliders.end()) impl_->enqueue(it->second);
}

void PhysicsSystem::detach(Collider& collider) {
  auto it = impl_->colliders.find(&collider);
  if (it == impl_->colliders.end()) return;
  ColliderRecord& rec = it->second;
  impl_->dropOwn(rec);
  impl_->forgetPresence(&collider);
  // Take it out of its body at once, so no later event can name it.
  if (BodyRecord* owner = rec.owner) {
    std::erase_if(owner->parts, [&](const ShapePart& p) { return p.user == &collider; });
    impl_->world.setParts(owner->body, owner->parts);
    owner->partsStale = true;
  }
  if (rec.mover && --impl_->movers[&collider.object()] == 0) {
    impl_->movers.erase(&collider.object());
    impl_->rescue.forget(collider.object());
  }
  impl_->unwatch(collider.object(), &rec, 0);
  std::erase(impl_->queue, &rec);
  std::erase(impl_->colliderOrder, &rec);
  impl_->colliders.erase(it);
}

void PhysicsSystem::attach(Rigidbody& body) {
  auto [it, added] = impl_->bodies.try_emplace(&body);
  if (!added) return;
  it->second.rigidbody = &body;
  impl_->bodyOrder.push_back(&it->second);
  impl_->bodyAt.try_emplace(&body.object(), &it->second);
  impl_->watch(body.object(), nullptr, 1);
  impl_->allQueued = true;
}

void PhysicsSystem::detach(Rigidbody& body) {
  auto it = impl_->bodies.find(&body);
  if (it == impl_->bodies.end()) return;
  BodyRecord* gone = &it->second;
  if (gone->body) impl_->world.remove(gone->body);
  impl_->forgetPresence(&body);
  for (ColliderRecord* rec : impl_->colliderOrder) {
    if (rec->owner == gone) rec->owner = nullptr;
    if (rec->carrier == gone) rec->carrier = nullptr;
  }
  impl_->unwatch(body.object(), nullptr, 1);
  impl_->rescue.forget(body.object());
  impl_->allQueued = true;
  std::erase(impl_->bodyOrder, gone);
  impl_->bodyAt.erase(&body.object());
  // A second Rigidbody on the same object takes over.
  for (BodyRecord* rec : impl_->bodyOrder) {
    if (&rec->rigidbody->object() == &body.object()) impl_->bodyAt.try_emplace(&body.object(), rec);
  }
  impl_->bodies.erase(it);
}

void PhysicsSystem::attach(VehicleController& vehicle) {
  if (std::find(impl_->vehicles.begin(), impl_->vehicles.end(), &vehicle) == impl_->vehicles.end()) {
    impl_->vehicles.push_back(&vehicle);
  }
}

void PhysicsSystem::detach(VehicleController& vehicle) {
  std::erase(impl_->vehicles, &vehicle);
  if (BodyRecord* car = impl_->carBody(vehicle)) impl_->world.removeVehicle(car->body);
}

Rigidbody* PhysicsSystem::rigidbodyOf(const Collider& collider) const {
  BodyRecord* rec = impl_->carrierOf(collider);
  return rec ? rec->rigidbody : nullptr;
}

Vec3 PhysicsSystem::velocity(const Rigidbody& body) const {
  auto it = impl_->bodies.find(&body);
  return it == impl_->bodies.end() ? Vec3{} : impl_->world.velocity(it->second.body);
}

void PhysicsSystem::setVelocity(const Rigidbody& body, Vec3 velocity) {
  auto it = impl_->bodies.find(&body);
  if (it == impl_->bodies.end()) return;
  if (!it->second.body) impl_->sync(true);
  impl_->world.setVelocity(it->second.body, velocity);
}

bool PhysicsSystem::move(CharacterMover& mover, Vec3 delta) {
  auto it = impl_->colliders.find(&mover);
  if (it == impl_->colliders.end()) return false;
  ColliderRecord& rec = it->second;
  impl_->syncOwn(rec);
  std::vector<BodyId> ignore = impl_->sameCharacter(mover);
  MoveResult result = impl_->world.move(rec.body, delta, ignore);
  Object& o = mover.object();
  o.setPosition(o.position() + (result.position - rec.placed.position));
  rec.placed = impl_->ownPlacement(rec);
  if (result.grounded) impl_->rescue.stood(o, o.position());
  return result.grounded;
}

float PhysicsSystem::speed(const VehicleController& vehicle) const {
  BodyRecord* car = impl_->carBody(vehicle);
  return car ? impl_->world.vehicleSpeed(car->body) : 0.0f;
}

}  // namespace dl
