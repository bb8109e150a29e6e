#pragma once
// Walks its object over the scene's navigation mesh. Given a destination it finds
// a path, speeds up, steers round other agents, slows before the end and turns
// the object to face where it is going. Disabling the component takes the agent
// off the mesh and drops its path; enabling it puts the agent back wherever the
// object then stands. Moving the object by hand moves the agent with it.
//
// There is no arrival event: an agent has arrived when nothing is pending, the
// remaining distance is within the stopping distance, and it has no path any
// more or stands still.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavLayer.h"

namespace dl {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;           ///< Top speed, units per second.
  float angularSpeed = 120.0f;  ///< Degrees per second the object turns toward its motion.
  float acceleration = 8.0f;    ///< Also the braking rate.
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;  ///< Height of the object's origin above the mesh.
  bool isStopped = false;   ///< Holds the agent where it is, keeping its path.

  /// False when the agent is not on a mesh (disabled, or the scene has none) or
  /// nothing of the mesh lies near the target.
  bool setDestination(Vec3 target);
  /// The last destination asked for.
  Vec3 destination() const { return destination_; }
  void resetPath();
  bool pathPending() const;
  bool hasPath() const;
  /// Along the path; straight-line while the path is pending; 0 without a path.
  float remainingDistance() const;
  Vec3 velocity() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void originShifted(Vec3 by) override;

 private:
  friend class NavigationSystem;
  bool onMesh() const { return layer_ && layer_->placed() && layer_->crowd->enabled(id_); }
  bool movedByHand() const;
  NavAgentParams params() const;
  Vec3 meshPosition() const;
  /// Before the crowd moves: take up hand-made moves and the current settings.
  void pushToCrowd();
  /// After it moves: place and turn the object.
  void pullFromCrowd(float dt);

  NavLayer* layer_ = nullptr;  // the mesh it walks on, null while on none
  int id_ = -1;
  Vec3 placed_;  // where this agent last put its object
  Vec3 destination_;
};

}  // namespace dl
