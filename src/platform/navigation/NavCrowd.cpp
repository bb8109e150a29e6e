#include "platform/navigation/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "platform/navigation/NavMeshImpl.h"

namespace dl {

namespace {

// Agents of up to this radius are placed on the mesh from within twice it.
constexpr float kMaxAgentRadius = 2.0f;
// How far from the mesh a destination may lie and still be reached.
constexpr Vec3 kDestinationSnap{5.0f, 10.0f, 5.0f};
// The crowd eases into the end of a path without ever quite reaching it; this
// close counts as there.
constexpr float kArrivalTolerance = 0.1f;
constexpr int kMaxStraightPath = 256;
// The crowd visits every place it has room for on each update, used or not, so
// it starts small and doubles when full, up to the capacity it was given.
constexpr int kFirstRoom = 64;

struct CrowdDeleter {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

// A removed slot is reset to these defaults and waits for reuse, so the other ids never shift.
struct Slot {
  bool used = false;
  int index = -1;  // in the crowd; -1 while disabled
  NavAgentParams params;
  Vec3 position;  // where a disabled agent stands
  Vec3 destination;
  bool moving = false;  // has a destination it has not reached
  bool stopped = false;
};

/// The path ahead as far as the crowd's steering corners reach.
struct CornerPath {
  float distance = 0;
  bool reachesEnd = false;
};

// Adds up the legs from the agent through its corners: corners 3 and then 4 units on give 7. The
// corners can stop short of the target, so the end flag of the last one decides whether the sum
// covers the whole rest of the path.
CornerPath cornerPath(const dtCrowdAgent& agent) {
  CornerPath path{0, agent.ncorners == 0};  // no corners left: standing on the end
  const float* from = agent.npos;
  for (int i = 0; i < agent.ncorners; ++i) {
    const float* corner = &agent.cornerVerts[i * 3];
    path.distance += dtVdist(from, corner);
    from = corner;
  }
  if (agent.ncorners > 0) path.reachesEnd = (agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  return path;
}

bool pending(const dtCrowdAgent& agent) {
  return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 toVec3(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

struct NavCrowd::Impl {
  const NavMesh& mesh;
  int capacity;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  std::vector<Slot> slots;

  static std::unique_ptr<dtCrowd, CrowdDeleter> makeCrowd(const NavMesh& mesh, int room) {
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(room, kMaxAgentRadius, mesh.impl().mesh.get()))
      throw std::runtime_error("navigation: crowd setup failed");
    // The lighter sampling costs a third less per agent and still avoids well.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    return crowd;
  }

  /// Moves every agent into a crowd with twice the room, keeping where each
  /// stands, how it moves and where it goes. False at the capacity.
  bool grow() {
    const int room = crowd->getAgentCount();
    if (room >= capacity) return false;
    auto bigger = makeCrowd(mesh, std::min(capacity, room * 2));
    struct Motion {
      float pos[3], vel[3], dvel[3], nvel[3];
    };
    std::vector<Motion> was(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].index < 0) continue;
      const dtCrowdAgent& a = *crowd->getAgent(slots[i].index);
      dtVcopy(was[i].pos, a.npos);
      dtVcopy(was[i].vel, a.vel);
      dtVcopy(was[i].dvel, a.dvel);
      dtVcopy(was[i].nvel, a.nvel);
    }
    crowd = std::move(bigger);
    for (size_t i = 0; i < slots.size(); ++i) {
      Slot& s = slots[i];
      if (s.index < 0) continue;
      add(s, toVec3(was[i].pos));
      dtCrowdAgent& a = *crowd->getEditableAgent(s.index);
      dtVcopy(a.vel, was[i].vel);
      dtVcopy(a.dvel, was[i].dvel);
      dtVcopy(a.nvel, was[i].nvel);
      if (s.moving) requestPath(s);
    }
    return true;
  }

  const dtCrowdAgent* agent(const Slot& s) const { return s.index >= 0 ? crowd->getAgent(s.index) : nullptr; }

  // Braking from speed v at rate a takes v * v / (2 * a), so the fastest speed that still stops in
  // the distance left is sqrt(2 * a * left). With acceleration 8, one unit left gives 4, no limit
  // yet at the default speed of 3.5; a quarter unit left gives 2.
  float topSpeed(const Slot& s) const {
    if (s.stopped) return 0;
    const dtCrowdAgent* a = agent(s);
    if (!s.moving || !s.params.autoBraking || !a || a->targetState != DT_CROWDAGENT_TARGET_VALID) return s.params.speed;
    CornerPath path = cornerPath(*a);
    if (!path.reachesEnd) return s.params.speed;
    const float left = std::max(0.0f, path.distance - s.params.stoppingDistance);
    return std::min(s.params.speed, std::sqrt(2.0f * s.params.acceleration * left));
  }

  dtCrowdAgentParams crowdParams(const Slot& s) const {
    dtCrowdAgentParams p{};
    p.radius = s.params.radius;
    p.height = s.params.height;
    p.maxAcceleration = s.params.acceleration;
    p.maxSpeed = topSpeed(s);
    // The floor of 0.1 keeps both ranges above zero for a tiny radius; radius 0.5 gives 6 and 15
    // units.
    p.collisionQueryRange = std::max(s.params.radius, 0.1f) * 12.0f;
    p.pathOptimizationRange = std::max(s.params.radius, 0.1f) * 30.0f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    return p;
  }

  void add(Slot& s, Vec3 at) {
    s.position = at;
    dtCrowdAgentParams p = crowdParams(s);
    s.index = crowd->addAgent(asFloats(at), &p);
  }

  /// The crowd refuses an agent only when it is full: then it makes room.
  void place(Slot& s, Vec3 at) {
    add(s, at);
    if (s.index < 0 && grow()) add(s, at);
    if (s.index < 0) Log::write("navigation: the crowd is full; an agent stays off the mesh");
  }

  bool requestPath(Slot& s) {
    const dtCrowdAgent* a = agent(s);
    Vec3 onMesh;
    // Detour hands out an index even when no polygon lies near the agent and marks that agent
    // invalid, hence the state check before the target is looked up.
    dtPolyRef ref =
        a && a->state != DT_CROWDAGENT_STATE_INVALID ? mesh.impl().nearest(s.destination, kDestinationSnap, onMesh) : 0;
    s.moving = ref && crowd->requestMoveTarget(s.index, ref, asFloats(onMesh));
    return s.moving;
  }

  /// Drops the path and lets the agent brake to rest at its own acceleration.
  void halt(Slot& s) {
    s.moving = false;
    const float still[3] = {0, 0, 0};
    if (s.index >= 0) crowd->requestMoveVelocity(s.index, still);
  }

  // Runs after the crowd's step, when corners and target state are current. A pending path is left
  // alone, a failed one is dropped, and with stoppingDistance 0 a valid one ends once 0.1 or less
  // is left.
  void settle(Slot& s) {
    const dtCrowdAgent* a = agent(s);
    if (!s.moving || !a) return;
    if (a->targetState == DT_CROWDAGENT_TARGET_FAILED) return halt(s);
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    CornerPath path = cornerPath(*a);
    if (path.reachesEnd && path.distance <= s.params.stoppingDistance + kArrivalTolerance) halt(s);
  }

  float pathLength(const dtCrowdAgent& a) const {
    float points[kMaxStraightPath * 3];
    int count = 0;
    const dtPathCorridor& corridor = a.corridor;
    crowd->getNavMeshQuery()->findStraightPath(a.npos, corridor.getTarget(), corridor.getPath(),
                                               corridor.getPathCount(), points, nullptr, nullptr, &count,
                                               kMaxStraightPath);
    float length = 0;
    for (int i = 1; i < count; ++i) length += dtVdist(&points[(i - 1) * 3], &points[i * 3]);
    return length;
  }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity)
    : impl_(new Impl{mesh, std::clamp(capacity, 1, kMostAgents), {}, {}}) {
  impl_->crowd = Impl::makeCrowd(mesh, std::min(impl_->capacity, kFirstRoom));
}

NavCrowd::~NavCrowd() = default;

int NavCrowd::addAgent(Vec3 position, const NavAgentParams& params) {
  auto free = std::find_if(impl_->slots.begin(), impl_->slots.end(), [](const Slot& s) { return !s.used; });
  Slot s{true, -1, params, position, position};
  impl_->place(s, position);
  // The slot joins the list after placing has succeeded, so a full crowd leaves the list
  // untouched. Freed ids come back: after removing 1 from 0, 1 and 2, the next agent gets 1.
  if (s.index < 0) return -1;
  if (free == impl_->slots.end()) free = impl_->slots.insert(free, s);
  *free = s;
  return static_cast<int>(free - impl_->slots.begin());
}

void NavCrowd::removeAgent(int id) {
  Slot& s = impl_->slots.at(id);
  if (s.index >= 0) impl_->crowd->removeAgent(s.index);
  s = Slot{};
}

void NavCrowd::setEnabled(int id, bool enabled) {
  Slot& s = impl_->slots.at(id);
  if (enabled && s.index < 0) impl_->place(s, s.position);
  if (enabled || s.index < 0) return;
  // Must come before the removal: position() reads the live agent through the index cleared below.
  s.position = position(id);
  s.moving = false;
  impl_->crowd->removeAgent(s.index);
  s.index = -1;
}

bool NavCrowd::enabled(int id) const { return impl_->slots.at(id).index >= 0; }

void NavCrowd::warp(int id, Vec3 position) {
  Slot& s = impl_->slots.at(id);
  if (s.index < 0) {
    s.position = position;
    return;
  }
  // The jump is a removal and a fresh add, which loses velocity and corridor; a moving agent
  // therefore requests its path again.
  impl_->crowd->removeAgent(s.index);
  impl_->place(s, position);
  if (s.moving) impl_->requestPath(s);
}

void NavCrowd::setParams(int id, const NavAgentParams& params) { impl_->slots.at(id).params = params; }
const NavAgentParams& NavCrowd::params(int id) const { return impl_->slots.at(id).params; }

bool NavCrowd::setDestination(int id, Vec3 target) {
  Slot& s = impl_->slots.at(id);
  // Chasers repeat the same target every frame; planning it afresh each time
  // would keep the path forever pending.
  if (s.moving && target == s.destination) return true;
  // Kept as asked, not as snapped to the mesh, so the comparison above recognises a repeated call.
  // An arrived agent is no longer moving, so the same target then plans a new path.
  s.destination = target;
  return impl_->requestPath(s);
}

Vec3 NavCrowd::destination(int id) const { return impl_->slots.at(id).destination; }
void NavCrowd::resetPath(int id) { impl_->halt(impl_->slots.at(id)); }
void NavCrowd::setStopped(int id, bool stopped) { impl_->slots.at(id).stopped = stopped; }

void NavCrowd::update(float dt) {
  // Recomputed for each step because the braking cap shrinks with the path left; setParams and
  // setStopped also reach the crowd here.
  for (const Slot& s : impl_->slots) {
    if (s.index < 0) continue;
    dtCrowdAgentParams p = impl_->crowdParams(s);
    impl_->crowd->updateAgentParameters(s.index, &p);
  }
  impl_->crowd->update(dt, nullptr);
  for (Slot& s : impl_->slots) impl_->settle(s);
}

Vec3 NavCrowd::position(int id) const {
  const Slot& s = impl_->slots.at(id);
  const dtCrowdAgent* a = impl_->agent(s);
  return a ? toVec3(a->npos) : s.position;
}

Vec3 NavCrowd::velocity(int id) const {
  const dtCrowdAgent* a = impl_->agent(impl_->slots.at(id));
  return a ? toVec3(a->vel) : Vec3{};
}

bool NavCrowd::pathPending(int id) const {
  const Slot& s = impl_->slots.at(id);
  const dtCrowdAgent* a = impl_->agent(s);
  return s.moving && a && pending(*a);
}

bool NavCrowd::hasPath(int id) const {
  const Slot& s = impl_->slots.at(id);
  const dtCrowdAgent* a = impl_->agent(s);
  return s.moving && a && a->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavCrowd::remainingDistance(int id) const {
  const Slot& s = impl_->slots.at(id);
  const dtCrowdAgent* a = impl_->agent(s);
  if (!s.moving || !a) return 0;
  if (pending(*a)) return Vec3::distance(toVec3(a->npos), s.destination);
  CornerPath path = cornerPath(*a);
  // Before the corners reach the end their sum would fall short, so the whole corridor is
  // straightened and measured instead.
  return path.reachesEnd ? path.distance : impl_->pathLength(*a);
}

int NavCrowd::agentCount() const {
  return static_cast<int>(
      std::count_if(impl_->slots.begin(), impl_->slots.end(), [](const Slot& s) { return s.used; }));
}

}  // namespace dl
