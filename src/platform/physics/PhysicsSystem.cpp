/*
 * Keeps a physics world in step with the object tree. Attached colliders and Rigidbodies have
 * records of what the world was last told; a sync compares these with the objects and sends over
 * only the differences. A fixed step runs sync, vehicle input, the world step and the write-back
 * in that order, then traces the step's contacts to colliders and calls the component hooks. Ray
 * queries and character moves made between steps go through the same records. Solid colliders
 * below a Rigidbody become parts of its body, while triggers, movers and colliders without one get
 * bodies of their own.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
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

// Layer and user count as part of the shape, so moving an object to another layer is enough to
// have its parts sent again.
bool sameShape(const ShapePart& a, const ShapePart& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
         a.position == b.position && a.rotation == b.rotation && a.layer == b.layer && a.user == b.user &&
         a.triangles == b.triangles;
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

// After a sync exactly one of `owner` and `body` is set: the collider is either a part of a
// Rigidbody's body or has its own. A body id of 0 means none.
struct ColliderRecord {
  Collider* collider = nullptr;
  bool mover = false;
  BodyRecord* owner = nullptr;  // the body it was made a part of by the last sync
  BodyId body = 0;              // its own body, when it has no owner
  bool trigger = false;
  bool moving = false;
  ShapePart shape;  // as the world has it
  Placement placed;
};

// The values last sent for a Rigidbody. syncBody compares them with the component's present ones,
// so an unchanged body is not rebuilt.
struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  BodyId body = 0;
  std::vector<ShapePart> parts;   // as the world has them
  std::vector<ShapePart> wanted;  // gathered by the current sync
  Placement written;              // the object's pose when body and object last agreed
  float mass = 0;
  bool kinematic = false;
  bool gravity = true;
};

}  // namespace

// The order vectors, `bodyAt` and ColliderRecord::owner all point into the two owning maps, so a
// record has to leave them before it is erased from its map.
struct PhysicsSystem::Impl {
  PhysicsWorld world;
  // Records in attach order, which fixes the order bodies are made in. The maps
  // own them; their nodes never move.
  std::unordered_map<const Collider*, ColliderRecord> colliders;
  // The maps hash pointers, so walking them could visit records in a different order from run to
  // run; loops go through these vectors instead.
  std::vector<ColliderRecord*> colliderOrder;
  std::unordered_map<const Rigidbody*, BodyRecord> bodies;
  std::vector<BodyRecord*> bodyOrder;
  std::unordered_map<const Object*, BodyRecord*> bodyAt;  // objects holding an attached Rigidbody
  std::unordered_map<const Object*, int> movers;          // objects holding attached movers, and how many
  std::vector<VehicleController*> vehicles;

  BodyRecord* nearestBody(const Object& o) const;
  bool hasMover(const Object& o) const { return movers.contains(&o); }
  BodyRecord* carBody(const VehicleController& vehicle) const;
  Placement ownPlacement(const ColliderRecord& rec) const;
  ShapePart partOf(const Collider& c, const BodyRecord& owner) const;
  void sync();
  void syncOwn(ColliderRecord& rec);
  void dropOwn(ColliderRecord& rec);
  void syncBody(BodyRecord& rec);
  void drive();
  void writeBack();
  Collider* colliderAt(BodyId body, int part) const;
  bool sameBody(const Collider& a, const Collider& b) const;
  std::vector<BodyId> sameCharacter(const CharacterMover& mover) const;
};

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
  // The centre is scaled with the object, then turned into the body's frame: a centre of (0, 1, 0)
  // under scale 2 lies 2 along the object's up axis.
  part.position = at.position + at.rotation * o.lossyScale().scaled(c.center);
  part.rotation = at.rotation;
  part.layer = o.layer;
  // The collider's address travels with the part and comes back through partUser, which is how
  // contacts and ray hits are traced to a component.
  part.user = const_cast<Collider*>(&c);
  return part;
}

// Parts are compared only after the last collider was visited, since a wanted list is complete
// only then. Owners are looked up afresh each time, which is how a changed parent gets noticed.
void PhysicsSystem::Impl::sync() {
  for (BodyRecord* rec : bodyOrder) rec->wanted.clear();
  for (ColliderRecord* rec : colliderOrder) {
    Collider& c = *rec->collider;
    // A world body is wholly trigger or wholly solid, so a trigger cannot be a part of a
    // Rigidbody's body. Movers stay apart because they are swept on their own.
    rec->owner = rec->mover || c.isTrigger ? nullptr : nearestBody(c.object());
    if (!rec->owner) {
      syncOwn(*rec);
      continue;
    }
    // A collider that had a body of its own gives it up before becoming a part, or it would be in
    // the world twice.
    dropOwn(*rec);
    rec->owner->wanted.push_back(partOf(c, *rec->owner));
  }
  for (BodyRecord* rec : bodyOrder) syncBody(*rec);
}

void PhysicsSystem::Impl::syncOwn(ColliderRecord& rec) {
  Collider& c = *rec.collider;
  const Object& o = c.object();
  // A mover stays solid whatever its isTrigger flag says.
  bool trigger = c.isTrigger && !rec.mover;
  // A trigger below a Rigidbody counts as moving, which puts it in the group that also meets
  // static bodies.
  bool moving = rec.mover || (trigger && nearestBody(o));
  ShapePart shape = c.shape(o.lossyScale());
  shape.layer = o.layer;
  shape.user = &c;
  Placement at = ownPlacement(rec);
  // The world chooses between a ghost object and a rigid body when a body is added, so a changed
  // trigger flag needs a new body.
  if (rec.body && rec.trigger != trigger) dropOwn(rec);
  if (!rec.body) {
    BodyDesc desc;
    desc.parts = {shape};
    desc.trigger = trigger;
    desc.kinematic = moving;
    desc.position = at.position;
    desc.rotation = at.rotation;
    rec.body = world.add(desc);
    rec.trigger = trigger;
    rec.moving = moving;
    rec.shape = shape;
    rec.placed = at;
    return;
  }
  // These calls go out only on a difference: the first two rebuild the body, and moving a static
  // one wakes what touches it.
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

// Makes the body at the first sync after attaching, with the parts gathered just before; later
// syncs send single changes.
void PhysicsSystem::Impl::syncBody(BodyRecord& rec) {
  const Rigidbody& rb = *rec.rigidbody;
  const Object& o = rb.object();
  float mass = std::max(rb.mass, kMinMass);
  // A Rigidbody sharing its object with a mover is held kinematic, so the simulation does not pull
  // the object away from where the mover puts it.
  bool kinematic = rb.isKinematic || hasMover(o);
  Placement now{o.position(), o.rotation()};
  if (!rec.body) {
    BodyDesc desc;
    desc.parts = rec.wanted;
    desc.mass = mass;
    desc.kinematic = kinematic;
    desc.gravity = rb.useGravity;
    desc.position = now.position;
    desc.rotation = now.rotation;
    rec.body = world.add(desc);
    rec.parts = rec.wanted;
    rec.mass = mass;
    rec.kinematic = kinematic;
    rec.gravity = rb.useGravity;
    rec.written = now;
    return;
  }
  if (!sameParts(rec.wanted, rec.parts)) world.setParts(rec.body, rec.parts = rec.wanted);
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

// Only dynamic bodies are written back. For kinematic ones the object leads and the body follows
// in sync.
void PhysicsSystem::Impl::writeBack() {
  for (BodyRecord* rec : bodyOrder) {
    if (!world.isDynamic(rec->body)) continue;
    Object& o = rec->rigidbody->object();
    o.setPosition(world.position(rec->body));
    o.setRotation(world.rotation(rec->body));
    // Read back from the object instead of the world, because setting a pose under a parent may
    // round it, and the next sync would take the difference for a move by game code.
    rec->written = {o.position(), o.rotation()};
  }
}

// The address is looked up among the attached colliders before anyone follows it, so a part whose
// collider is gone gives null.
Collider* PhysicsSystem::Impl::colliderAt(BodyId body, int part) const {
  auto* c = static_cast<Collider*>(world.partUser(body, part));
  return c && colliders.contains(c) ? c : nullptr;
}

// Two colliders without a Rigidbody are not the same body and do report contact. Triggers are
// covered although they have their own world body: a sphere around an animal hears nothing of the
// animal's own parts.
bool PhysicsSystem::Impl::sameBody(const Collider& a, const Collider& b) const {
  BodyRecord* owner = nearestBody(a.object());
  return owner && owner == nearestBody(b.object());
}

// Gathers what the mover's sweep must pass through: the body carrying it and those of the
// colliders on or below its object. Ids may repeat, or be 0, which matches no body.
std::vector<BodyId> PhysicsSystem::Impl::sameCharacter(const CharacterMover& mover) const {
  const Object& self = mover.object();
  std::vector<BodyId> out;
  if (BodyRecord* carrier = nearestBody(self)) out.push_back(carrier->body);
  for (const ColliderRecord* rec : colliderOrder) {
    const Object& o = rec->collider->object();
    if (rec->collider == &mover || (&o != &self && !o.isDescendantOf(&self))) continue;
    if (rec->body) out.push_back(rec->body);
    if (rec->owner) out.push_back(rec->owner->body);
  }
  return out;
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

// Constructor and destructor stand here because unique_ptr needs the complete Impl to delete it.
PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::fixedStep(float dt) {
  // The order matters: driving needs the bodies that sync makes, and the write-back comes before
  // the handlers so that they see objects where the step left them.
  impl_->sync();
  impl_->drive();
  impl_->world.step(dt);
  impl_->writeBack();
  struct Contact {
    Hook hook;
    Ref<Collider> a, b;
  };
  // Resolved before any handler runs: handlers may switch colliders off.
  std::vector<Contact> contacts;
  for (const ContactEvent& e : impl_->world.events()) {
    Collider* a = impl_->colliderAt(e.a, e.partA);
    Collider* b = impl_->colliderAt(e.b, e.partB);
    if (a && b && !impl_->sameBody(*a, *b)) contacts.push_back({hookFor(e.kind), a, b});
  }
  // A collider taken out of the world by an earlier handler hears nothing more.
  auto inWorld = [this](const Collider& c) { return impl_->colliders.contains(&c); };
  for (const Contact& c : contacts) {
    if (c.a && c.b) deliver(c.hook, *c.a, *c.b, inWorld);
  }
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                            RaycastHit& hit) {
  // A query between steps thus sees objects where game code has just put them. `hit` is written
  // only on success.
  impl_->sync();
  RayHit found;
  if (!impl_->world.raycast(origin, direction, maxDistance, layerMask, found)) return false;
  Collider* c = impl_->colliderAt(found.body, found.part);
  if (!c) return false;
  hit = {c, found.point, found.normal, found.distance};
  return true;
}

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
  // The cast needs the derived object to exist; during the Collider constructor it would give
  // null.
  rec.mover = dynamic_cast<CharacterMover*>(&collider) != nullptr;
  if (rec.mover) ++impl_->movers[&collider.object()];
  impl_->colliderOrder.push_back(&rec);
}

void PhysicsSystem::detach(Collider& collider) {
  auto it = impl_->colliders.find(&collider);
  if (it == impl_->colliders.end()) return;
  ColliderRecord& rec = it->second;
  impl_->dropOwn(rec);
  // Take it out of its body at once, so no later event can name it.
  if (BodyRecord* owner = rec.owner) {
    // Taking the part out of the record too keeps it equal to the world, so the next sync finds no
    // difference.
    std::erase_if(owner->parts, [&](const ShapePart& p) { return p.user == &collider; });
    impl_->world.setParts(owner->body, owner->parts);
  }
  // Several movers may share an object. When the last one goes, its Rigidbody returns to its own
  // isKinematic at the next sync.
  if (rec.mover && --impl_->movers[&collider.object()] == 0) impl_->movers.erase(&collider.object());
  std::erase(impl_->colliderOrder, &rec);
  impl_->colliders.erase(it);
}

void PhysicsSystem::attach(Rigidbody& body) {
  auto [it, added] = impl_->bodies.try_emplace(&body);
  if (!added) return;
  it->second.rigidbody = &body;
  impl_->bodyOrder.push_back(&it->second);
  // With several Rigidbodies on one object, the one attached first keeps the entry.
  impl_->bodyAt.try_emplace(&body.object(), &it->second);
}

void PhysicsSystem::detach(Rigidbody& body) {
  auto it = impl_->bodies.find(&body);
  if (it == impl_->bodies.end()) return;
  BodyRecord* gone = &it->second;
  if (gone->body) impl_->world.remove(gone->body);
  // These colliders are out of the world until the next sync finds them another owner or makes
  // them bodies of their own.
  for (ColliderRecord* rec : impl_->colliderOrder) {
    if (rec->owner == gone) rec->owner = nullptr;
  }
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
  BodyRecord* rec = impl_->nearestBody(collider.object());
  return rec ? rec->rigidbody : nullptr;
}

Vec3 PhysicsSystem::velocity(const Rigidbody& body) const {
  auto it = impl_->bodies.find(&body);
  return it == impl_->bodies.end() ? Vec3{} : impl_->world.velocity(it->second.body);
}

void PhysicsSystem::setVelocity(const Rigidbody& body, Vec3 velocity) {
  auto it = impl_->bodies.find(&body);
  if (it == impl_->bodies.end()) return;
  // A Rigidbody attached since the last sync has no body yet; making it now keeps the velocity
  // from being lost.
  if (!it->second.body) impl_->sync();
  impl_->world.setVelocity(it->second.body, velocity);
}

bool PhysicsSystem::move(CharacterMover& mover, Vec3 delta) {
  auto it = impl_->colliders.find(&mover);
  if (it == impl_->colliders.end()) return false;
  ColliderRecord& rec = it->second;
  // Makes the mover's body if there is none and takes over a pose set by game code, so the sweep
  // starts at the right place.
  impl_->syncOwn(rec);
  std::vector<BodyId> ignore = impl_->sameCharacter(mover);
  MoveResult result = impl_->world.move(rec.body, delta, ignore);
  Object& o = mover.object();
  // The object gets the body's shift, not its position: with the centre 1 above the origin, a body
  // going from y 1 to 1.5 lifts the object from 0 to 0.5.
  o.setPosition(o.position() + (result.position - rec.placed.position));
  // The world already has this pose; recording it keeps the next sync from setting it again.
  rec.placed = impl_->ownPlacement(rec);
  return result.grounded;
}

float PhysicsSystem::speed(const VehicleController& vehicle) const {
  BodyRecord* car = impl_->carBody(vehicle);
  return car ? impl_->world.vehicleSpeed(car->body) : 0.0f;
}

}  // namespace dl
