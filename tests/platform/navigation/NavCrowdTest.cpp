/*
 * Walks agents over small meshes built in memory and checks how NavCrowd plans, steers, brakes and
 * keeps them apart. A destination set on an agent is only pending at first; the path appears
 * during a later update(), and the agent then moves a little with each fixed step. Most tests
 * therefore set a destination, step the crowd until the agent has arrived, and look at where and
 * how it came to rest. The others step a fixed number of times to catch an agent in mid-walk, or
 * test how ids and capacity are handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/navigation/NavCrowd.h"

namespace dl {
namespace {

// Sixty steps make one second, so the loops of 60 below each run for a second of crowd time.
constexpr float kStep = 1.0f / 60.0f;

// The box is centred half a unit down with a half-height of 0.5, which puts its top at y = 0.
NavGeometry floor(float size) {
  NavGeometry g;
  g.addBoxTop({0, -0.5f, 0}, {size / 2, 0.5f, size / 2});
  return g;
}

/// The animals' arrival rule: nothing pending, nothing left beyond the stopping
/// distance, and either no path or a standstill.
bool arrived(const NavCrowd& crowd, int id) {
  return !crowd.pathPending(id) && crowd.remainingDistance(id) <= crowd.params(id).stoppingDistance &&
         (!crowd.hasPath(id) || crowd.velocity(id).sqrMagnitude() == 0);
}

// Drops the height, since the mesh can lie a little above the ground and only the place on the
// floor matters in these comparisons.
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Gives each test a floor of side 20, reaching 10 from the origin, and a crowd with room for 16
// agents. A test that needs other ground or another capacity calls build() again or replaces the
// crowd, which invalidates the ids it had before.
class NavCrowdFloor : public ::testing::Test {
 protected:
  void SetUp() override { build(floor(20)); }
  void build(const NavGeometry& g) {
    mesh = NavMesh::build(g);
    // When SetUp makes the call, a failure here also keeps the test body from running with no
    // crowd.
    ASSERT_NE(mesh, nullptr);
    crowd = std::make_unique<NavCrowd>(*mesh, 16);
  }
  /// Steps until the agent has arrived and stands still; false on timeout.
  bool walk(int id, float seconds = 20, const std::function<void()>& each = {}) {
    for (float t = 0; t < seconds; t += kStep) {
      crowd->update(kStep);
      // Called after the step and before the arrival check, so the callback also sees the step on
      // which the agent arrives.
      if (each) each();
      // arrived() alone accepts an agent that has lost its path but is still rolling, hence the
      // second look at the velocity.
      if (arrived(*crowd, id) && crowd->velocity(id).sqrMagnitude() == 0) return true;
    }
    return false;
  }
  // Members are destroyed in reverse order, so the crowd, which was made from *mesh, goes before
  // the mesh does.
  std::unique_ptr<NavMesh> mesh;
  std::unique_ptr<NavCrowd> crowd;
};

TEST_F(NavCrowdFloor, AgentReachesItsDestinationAndComesToRest) {
  NavAgentParams params;
  int id = crowd->addAgent({-5, 0, 0}, params);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(crowd->setDestination(id, {5, 0, 2}));
  EXPECT_TRUE(crowd->pathPending(id));
  EXPECT_FALSE(arrived(*crowd, id));
  float topSpeed = 0;
  bool sawPath = false;
  ASSERT_TRUE(walk(id, 20, [&] {
    topSpeed = std::max(topSpeed, crowd->velocity(id).magnitude());
    // Proves that the agent really followed a path with more than a unit to go, and did not merely
    // count as arrived.
    sawPath = sawPath || (crowd->hasPath(id) && crowd->remainingDistance(id) > 1);
  }));
  EXPECT_TRUE(sawPath);
  EXPECT_GT(topSpeed, params.speed * 0.9f);
  EXPECT_LE(topSpeed, params.speed + 0.01f);
  EXPECT_LT(Vec3::distance(flat(crowd->position(id)), {5, 0, 2}), 0.15f);
  EXPECT_EQ(crowd->remainingDistance(id), 0);
  EXPECT_EQ(crowd->velocity(id), Vec3{});
  EXPECT_EQ(crowd->destination(id), (Vec3{5, 0, 2}));
}

TEST_F(NavCrowdFloor, RemainingDistanceShrinksAlongTheWay) {
  int id = crowd->addAgent({-8, 0, -8});
  ASSERT_TRUE(crowd->setDestination(id, {8, 0, 8}));
  // From (-8, -8) to (8, 8) is 16 along each axis, about 22.6 in a straight line. On an open floor
  // the planned path should be just as long, so the same figure is expected after the update.
  EXPECT_NEAR(crowd->remainingDistance(id), 16 * 1.41421f, 0.5f) << "straight-line estimate while pending";
  crowd->update(kStep);
  float last = crowd->remainingDistance(id);
  EXPECT_NEAR(last, 16 * 1.41421f, 0.5f);
  for (int i = 0; i < 120; ++i) {
    crowd->update(kStep);
    float now = crowd->remainingDistance(id);
    // The small allowance absorbs rounding; beyond it the distance may never grow from one step to
    // the next.
    EXPECT_LE(now, last + 1e-3f);
    last = now;
  }
  // Two seconds of walking must have taken at least 5 units off the 22.6.
  EXPECT_LT(last, 16 * 1.41421f - 5);
}

TEST_F(NavCrowdFloor, AutoBrakingStopsOnThePointAndCoastingOvershoots) {
  for (bool braking : {true, false}) {
    NavAgentParams params;
    params.speed = 7;
    params.autoBraking = braking;
    int id = crowd->addAgent({-8, 0, 0}, params);
    ASSERT_TRUE(crowd->setDestination(id, {4, 0, 0}));
    float speedNearEnd = 0;
    ASSERT_TRUE(walk(id, 20, [&] {
      // Records the highest speed within one unit of the target, where a braking agent has slowed
      // down and a coasting one has not.
      if (std::abs(crowd->position(id).x - 4) < 1)
        speedNearEnd = std::max(speedNearEnd, crowd->velocity(id).magnitude());
    }));
    // The walk runs towards +x, so a positive value means past the point.
    const float overshoot = crowd->position(id).x - 4;
    if (braking) {
      EXPECT_LT(std::abs(overshoot), 0.15f);
      EXPECT_LT(speedNearEnd, 4.5f);
    } else {
      EXPECT_GT(overshoot, 0.5f) << "comes to rest past the point";
      EXPECT_GT(speedNearEnd, 5.0f);
    }
    // Clears the floor, so the second agent doesn't meet the first one standing near its target.
    crowd->removeAgent(id);
  }
}

TEST_F(NavCrowdFloor, StoppingDistanceEndsTheWalkShortOfThePoint) {
  NavAgentParams params;
  params.stoppingDistance = 2;
  int id = crowd->addAgent({-6, 0, 0}, params);
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 0}));
  ASSERT_TRUE(walk(id));
  // The agent should halt with about its stopping distance of 2 still to go; it may roll a little
  // closer, but not below 1.7.
  const float left = 6 - crowd->position(id).x;
  EXPECT_GT(left, 1.7f);
  EXPECT_LT(left, 2.2f);
}

TEST_F(NavCrowdFloor, StoppedAgentKeepsItsPathAndStandsUntilReleased) {
  int id = crowd->addAgent({-6, 0, 0});
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 0}));
  for (int i = 0; i < 60; ++i) crowd->update(kStep);
  crowd->setStopped(id, true);
  // A second is allowed for braking before the agent must stand perfectly still.
  for (int i = 0; i < 60; ++i) crowd->update(kStep);
  EXPECT_EQ(crowd->velocity(id), Vec3{});
  EXPECT_TRUE(crowd->hasPath(id));
  const Vec3 held = crowd->position(id);
  crowd->update(kStep);
  // Exact equality on purpose: a stopped agent may not creep at all.
  EXPECT_EQ(crowd->position(id), held);
  crowd->setStopped(id, false);
  ASSERT_TRUE(walk(id));
  EXPECT_NEAR(crowd->position(id).x, 6, 0.15f);
}

TEST_F(NavCrowdFloor, DisabledAgentStandsWithoutPathAndComesBackWhereItWas) {
  int id = crowd->addAgent({-6, 0, 0});
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 0}));
  for (int i = 0; i < 60; ++i) crowd->update(kStep);
  const Vec3 there = crowd->position(id);
  crowd->setEnabled(id, false);
  EXPECT_FALSE(crowd->enabled(id));
  EXPECT_FALSE(crowd->hasPath(id));
  EXPECT_EQ(crowd->velocity(id), Vec3{});
  // A disabled agent refuses destinations, and enabling it doesn't bring the old path back, so the
  // caller has to set the destination again afterwards.
  EXPECT_FALSE(crowd->setDestination(id, {0, 0, 5}));
  for (int i = 0; i < 60; ++i) crowd->update(kStep);
  EXPECT_EQ(crowd->position(id), there);
  crowd->setEnabled(id, true);
  EXPECT_TRUE(crowd->enabled(id));
  EXPECT_LT(Vec3::distance(crowd->position(id), there), 0.05f);
  EXPECT_FALSE(crowd->hasPath(id));
  ASSERT_TRUE(crowd->setDestination(id, {0, 0, 5}));
  EXPECT_TRUE(walk(id));
}

TEST_F(NavCrowdFloor, WarpedAgentKeepsItsDestination) {
  int id = crowd->addAgent({-6, 0, 0});
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 0}));
  crowd->update(kStep);
  crowd->warp(id, {0, 0, -7});
  EXPECT_NEAR(crowd->position(id).z, -7, 0.05f);
  // No new setDestination after the warp: the agent must find its way from the new place by
  // itself.
  ASSERT_TRUE(walk(id));
  EXPECT_LT(Vec3::distance(flat(crowd->position(id)), {6, 0, 0}), 0.15f);
}

TEST_F(NavCrowdFloor, RepeatingTheDestinationKeepsThePathAndANewOnePlansAgain) {
  int id = crowd->addAgent({-6, 0, 0});
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 0}));
  crowd->update(kStep);
  ASSERT_TRUE(crowd->hasPath(id));
  // Asking again for the point it is already walking to must not throw the path away, or a caller
  // that repeats its target each frame would keep the agent planning forever.
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 0}));
  EXPECT_FALSE(crowd->pathPending(id));
  EXPECT_TRUE(crowd->hasPath(id));
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 1}));
  EXPECT_TRUE(crowd->pathPending(id));
  ASSERT_TRUE(walk(id));
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 1})) << "the same point again after arriving";
  // Once the agent has arrived the path is used up, so even the same point is planned anew.
  EXPECT_TRUE(crowd->pathPending(id));
}

TEST_F(NavCrowdFloor, DestinationFarFromTheMeshIsRefused) {
  int id = crowd->addAgent({0, 0, 0});
  // The floor ends at z = 10, which leaves this point 50 units off the mesh.
  EXPECT_FALSE(crowd->setDestination(id, {0, 0, 60}));
  EXPECT_FALSE(crowd->pathPending(id));
  EXPECT_FALSE(crowd->hasPath(id));
  // A refused agent has nothing pending and no path, so it looks arrived at once; only the result
  // of setDestination tells the two apart.
  EXPECT_TRUE(arrived(*crowd, id));
}

TEST_F(NavCrowdFloor, ResetPathBrakesToAStandstill) {
  int id = crowd->addAgent({-6, 0, 0});
  ASSERT_TRUE(crowd->setDestination(id, {6, 0, 0}));
  for (int i = 0; i < 60; ++i) crowd->update(kStep);
  // The agent has to be moving here, or coming to a standstill would prove nothing.
  ASSERT_GT(crowd->velocity(id).magnitude(), 1);
  crowd->resetPath(id);
  EXPECT_FALSE(crowd->hasPath(id));
  EXPECT_EQ(crowd->remainingDistance(id), 0);
  ASSERT_TRUE(walk(id, 2));
  // Braking must end well short of the old target at x = 6.
  EXPECT_LT(crowd->position(id).x, 3);
}

TEST_F(NavCrowdFloor, RemovedIdsAreReusedAndTheCrowdReportsFull) {
  std::vector<int> ids;
  for (int i = 0; i < 16; ++i) ids.push_back(crowd->addAgent({-8.0f + i, 0, 0}));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), -1), 0);
  // All 16 places are taken, and a full crowd answers with -1 instead of an id.
  EXPECT_EQ(crowd->addAgent({0, 0, 5}), -1);
  crowd->removeAgent(ids[3]);
  EXPECT_EQ(crowd->agentCount(), 15);
  EXPECT_EQ(crowd->addAgent({0, 0, 5}), ids[3]);
}

TEST_F(NavCrowdFloor, CrowdMakesRoomUpToItsCapacityAndWalkersKeepGoing) {
  build(floor(40));
  // build() made a crowd for 16 agents; this one replaces it on the larger mesh.
  crowd = std::make_unique<NavCrowd>(*mesh, 150);
  int walker = crowd->addAgent({-15, 0, -15});
  ASSERT_TRUE(crowd->setDestination(walker, {15, 0, -15}));
  for (int i = 0; i < 30; ++i) crowd->update(kStep);
  Vec3 before = crowd->position(walker);
  float speed = crowd->velocity(walker).magnitude();
  ASSERT_GT(speed, 0.5f);
  std::vector<int> ids;
  // Rows of 13, two units apart: x runs from -12 to 12 and z from -8 to 14, clear of the walker's
  // line at z = -15.
  for (int i = 0; i < 149; ++i) ids.push_back(crowd->addAgent({-12.0f + (i % 13) * 2, 0, -8.0f + (i / 13) * 2}));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), -1), 0);
  EXPECT_EQ(crowd->addAgent({0, 0, 15}), -1) << "full at the capacity given";
  EXPECT_LT(Vec3::distance(crowd->position(walker), before), 0.05f);
  // Adding agents, even when the crowd must grow for them, may not disturb one that is already
  // walking.
  EXPECT_NEAR(crowd->velocity(walker).magnitude(), speed, 1e-4);
  // Either state will do: the walker may keep its path or be planning it again, but it must not
  // lose its destination.
  EXPECT_TRUE(crowd->pathPending(walker) || crowd->hasPath(walker));
  ASSERT_TRUE(walk(walker, 30));
  EXPECT_LT(Vec3::distance(flat(crowd->position(walker)), {15, 0, -15}), 0.15f);
  // Agent 20 was placed in column 20 % 13 = 7 of row 20 / 13 = 1, at (2, -6), and should still be
  // about there.
  EXPECT_LT(Vec3::distance(flat(crowd->position(ids[20])), {-12.0f + 7 * 2, 0, -8.0f + 1 * 2}), 1.0f);
}

// A crowd made without a capacity has room for a herd of thousands, and one that
// came last still walks.
TEST_F(NavCrowdFloor, ACrowdWithoutACapacityTakesThousandsOfAgents) {
  build(floor(60));
  crowd = std::make_unique<NavCrowd>(*mesh);
  int last = -1;
  // Fifty agents to a row, one unit apart; the last, i = 2499, stands at (24, 24).
  for (int i = 0; i < 2500; ++i) last = crowd->addAgent({-25.0f + (i % 50), 0, -25.0f + (i / 50)});
  ASSERT_GE(last, 0);
  EXPECT_EQ(crowd->agentCount(), 2500);
  crowd->removeAgent(0);
  ASSERT_TRUE(crowd->setDestination(last, {0, 0, 28}));
  for (int i = 0; i < 60; ++i) crowd->update(kStep);
  // It started at z = 24, so it must have made some headway towards z = 28 through a packed crowd.
  EXPECT_GT(crowd->position(last).z, 24.2f);
}

TEST_F(NavCrowdFloor, AgentWalksAroundAWallBetweenItAndItsDestination) {
  NavGeometry g = floor(20);
  // The last three numbers are half sizes: the wall covers x from -0.5 to 0.5 and z from -6 to 6,
  // leaving a gap at both ends of the floor.
  g.obstacles.push_back({{0, 1, 0}, {0.5f, 1, 6}, {}});
  build(g);
  int id = crowd->addAgent({-5, 0, 0});
  ASSERT_TRUE(crowd->setDestination(id, {5, 0, 0}));
  float widest = 0;
  bool crossedWall = false;
  ASSERT_TRUE(walk(id, 30, [&] {
    Vec3 p = crowd->position(id);
    widest = std::max(widest, std::abs(p.z));
    // Tests the agent's centre against the wall's true outline after each step, so a shortcut
    // through it is caught even if the agent still reaches the goal.
    crossedWall = crossedWall || (std::abs(p.x) < 0.5f && std::abs(p.z) < 6);
  }));
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(widest, 6);
  EXPECT_LT(Vec3::distance(flat(crowd->position(id)), {5, 0, 0}), 0.15f);
}

TEST_F(NavCrowdFloor, AgentsCrossingPathsKeepApart) {
  // The starts lie 0.1 to either side of the line, so the two don't meet exactly head-on.
  int a = crowd->addAgent({-6, 0, 0.1f}), b = crowd->addAgent({6, 0, -0.1f});
  ASSERT_TRUE(crowd->setDestination(a, {6, 0, 0}));
  ASSERT_TRUE(crowd->setDestination(b, {-6, 0, 0}));
  float closest = 100;
  // Ten seconds of fixed steps, since walk() would stop as soon as one of the two had arrived.
  for (int i = 0; i < 600; ++i) {
    crowd->update(kStep);
    closest = std::min(closest, Vec3::distance(flat(crowd->position(a)), flat(crowd->position(b))));
  }
  EXPECT_GT(closest, 0.8f) << "two radii of 0.5, a little overlap allowed";
  EXPECT_TRUE(arrived(*crowd, a));
  EXPECT_TRUE(arrived(*crowd, b));
}

}  // namespace
}  // namespace dl
