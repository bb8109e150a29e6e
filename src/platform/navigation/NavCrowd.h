#pragma once
// Agents walking a NavMesh together: each follows its own path, slows down
// before its destination and steers around the others. The crowd never tells
// when an agent arrives; an agent has arrived when it has no path any more and
// its velocity has fallen to zero (remainingDistance() then reads 0).
//
// Agent ids stay valid until removeAgent, across disabling and warping.
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/navigation/NavMesh.h"

namespace dl {

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;         ///< Top speed, units per second.
  float acceleration = 8.0f;  ///< Also the braking rate.
  /// The agent stops once its path has this much left.
  float stoppingDistance = 0.0f;
  /// Brake so as to come to rest at the stopping distance. Without it the agent
  /// arrives at speed and coasts to a halt past the point.
  bool autoBraking = true;
};

class NavCrowd {
 public:
  /// The most agents a crowd can hold: the crowd library's neighbour grid counts
  /// its entries in 16 bits and keeps four for each agent.
  static constexpr int kMostAgents = 0xffff / 4;

  /// The mesh must outlive the crowd; it holds up to `capacity` agents (at most
  /// kMostAgents), making room as they come.
  explicit NavCrowd(const NavMesh& mesh, int capacity = kMostAgents);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// Places a new agent on the mesh near `position`; -1 when the crowd is full.
  int addAgent(Vec3 position, const NavAgentParams& params = {});
  void removeAgent(int id);
  /// Takes the agent off the mesh without forgetting it; enabling again puts it
  /// back where it stood, without a path.
  void setEnabled(int id, bool enabled);
  bool enabled(int id) const;
  /// Moves the agent at once (a teleport), keeping its destination.
  void warp(int id, Vec3 position);

  void setParams(int id, const NavAgentParams& params);
  const NavAgentParams& params(int id) const;

  /// Asks for a path to the mesh point nearest `target`; false when nothing of
  /// the mesh lies near the target or the agent is disabled or off the mesh.
  bool setDestination(int id, Vec3 target);
  Vec3 destination(int id) const;
  /// Drops the path; the agent brakes to a stop.
  void resetPath(int id);
  /// A stopped agent keeps its path but brakes and stands until released.
  void setStopped(int id, bool stopped);

  void update(float dt);

  Vec3 position(int id) const;
  Vec3 velocity(int id) const;
  /// True from setDestination until the path is known.
  bool pathPending(int id) const;
  bool hasPath(int id) const;
  /// Length of the rest of the path; straight-line distance while the path is
  /// pending; 0 without a path.
  float remainingDistance(int id) const;
  int agentCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dl
