#pragma once
// Walks the first-person player to a target over the navigation mesh the way a
// player at the keys would: every frame it turns the view toward the next corner
// of the path with "Mouse X" and holds "Vertical" forward, so the player goes at
// its own walking speed and the character mover stops it at anything solid.
//
// The player has arrived once it stands within `kArrival` of the target's box
// collider (or of its position, without one), or at the end of the path, which
// for a target inside a solid is as close as anyone can stand.
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace dl {

class FirstPersonController;

class PathWalker {
 public:
  static constexpr float kArrival = 0.6f;  ///< Metres, level, from the target's collider.

  enum class State { Walking, Arrived, NoPath };

  PathWalker(FirstPersonController& player, Object& target);
  /// Sets the input axes for the coming frame; the axes are let go on arrival.
  State steer();
  /// The player's level distance from where it is bound.
  float distanceLeft() const;
  /// Lets go of the axes.
  void stop();

 private:
  bool arrived() const;
  void plan();

  Ref<FirstPersonController> player_;
  Ref<Object> target_;
  std::vector<Vec3> corners_;
  size_t next_ = 0;
  int framesSincePlan_ = 0;
};

}  // namespace dl
