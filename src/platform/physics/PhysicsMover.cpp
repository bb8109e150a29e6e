#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace dl {

using namespace physics;

namespace {

// Gap the character mover keeps from what it stands on or leans against.
constexpr float kSkin = 0.02f;
constexpr int kSlideIterations = 4;
// Room around a walker's sweeps within which a body that moves, comes or goes
// makes its next move sweep again; well above rounding.
constexpr float kNear = 0.05f;

// Sweep of the character's shape: solid bodies only, and surfaces the move is
// already leaving or sliding along do not stop it.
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
    hitStandable = !body || body->desc.parts.empty() || body->desc.parts[body->partIndex(shape)].standable;
    return fraction;
  }
  /// Whether the closest hit's part gives a walking character footing.
  bool hitStandable = true;

 private:
  const btCollisionObject* self_;
  std::span<const BodyId> ignore_;
  btVector3 dir_;
};

// The solid bodies whose boxes reach into the room the walker's sweeps take.
struct NearBodies : btBroadphaseAabbCallback {
  explicit NearBodies(const btCollisionObject* self) : self_(self) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body* body = bodyOf(object);
    if (object != self_ && body && (proxy->m_collisionFilterGroup & kSolidGroups))
      found.push_back({body->id, body->revision, object->getWorldTransform()});
    return true;
  }
  std::vector<Neighbour> found;

 private:
  const btCollisionObject* self_;
};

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

std::vector<Neighbour> PhysicsWorld::Impl::neighbours(const Body& mover, Vec3 delta) const {
  // The sweeps start anywhere between the place and the place moved by the move's
  // parts, each with the skin on: the shape's box stretched over all of those.
  btVector3 lo, hi;
  mover.root()->getAabb(mover.object->getWorldTransform(), lo, hi);
  btVector3 d = toBt(delta), none(0, 0, 0), room(kSkin + kNear, kSkin + kNear, kSkin + kNear);
  btVector3 back = d, ahead = d;
  back.setMin(none);
  ahead.setMax(none);
  NearBodies near(mover.object.get());
  broadphase.aabbTest(lo + back - room, hi + ahead + room, near);
  std::sort(near.found.begin(), near.found.end(), [](const Neighbour& a, const Neighbour& b) { return a.id < b.id; });
  return near.found;
}

const MoveResult* PhysicsWorld::Impl::stillResting(const Body& mover, Vec3 delta, std::span<const BodyId> ignore,
                                                   float cosSlope) const {
  auto it = resting.find(mover.id);
  if (it == resting.end()) return nullptr;
  const RestingMove& last = it->second;
  bool same = last.revision == mover.revision && last.from == mover.object->getWorldTransform() &&
              last.delta == delta && last.cosSlope == cosSlope &&
              std::equal(ignore.begin(), ignore.end(), last.ignore.begin(), last.ignore.end());
  return same && neighbours(mover, delta) == last.around ? &last.result : nullptr;
}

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
  result.position = position(id);
  if (!body->root()->isConvex()) return result;
  float cosSlope = std::cos(slopeLimitDegrees * kDegToRad);
  if (const MoveResult* still = impl_->stillResting(*body, delta, ignore, cosSlope)) {
    setPose(id, still->position, rotation(id));
    return *still;
  }
  impl_->resting.erase(id);
  const btTransform start = body->object->getWorldTransform();
  Vec3 from = result.position;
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
  // A move that slid off a place with no footing reached beyond the move's own room.
  if (down.rest == 0 && body->object->getWorldTransform() == start) {
    impl_->resting[id] = {body->revision, start, delta, cosSlope, {ignore.begin(), ignore.end()},
                          impl_->neighbours(*body, delta), result};
  }
  return result;
}
}  // namespace dl
