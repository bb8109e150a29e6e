#pragma once
// The last line under every hole in the world: whatever falls below the lowest
// ground (or loses its position to a bad number) is put back at rest. A walker
// goes back to a place where it stood a few steps before it left the ground (where
// its capsule still fits on footing: not into or onto a car parked there since), an
// item to where it last rested, and a body with neither to where it was first
// seen; a body whose object carries a RescuePlace (the car) goes where that
// says. The physics system hands each dynamic body and each walker over after
// every step.
#include <deque>
#include <optional>
#include <unordered_map>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace dl {

class Object;

struct RescuePose {
  Vec3 ground;  ///< The surface the body goes on.
  Quat rotation;
  /// How high its origin stands above that surface; below 0, its bottom stands on it.
  float height = -1;
};

/// A component that chooses where its object goes after a fall.
class RescuePlace : public Component {
 public:
  virtual std::optional<RescuePose> placeAfterFall() = 0;
};

class FallRescue {
 public:
  explicit FallRescue(PhysicsWorld& world) : world_(world) {}

  /// Once per step, before the bodies are handed over.
  void beginStep();
  /// A dynamic body after the step. Returns whether it was put back.
  bool keep(Object& o, BodyId body);
  /// A walker after the step; it is put back by moving its object.
  void keepWalker(Object& o, BodyId body);
  /// A walker's move ended on the ground at `at`.
  void stood(const Object& o, Vec3 at);
  void forget(const Object& o);
  /// The world moved back by `by`: so do the places on record.
  void originShifted(Vec3 by);

 private:
  struct Record {
    std::optional<Vec3> first;     // where it was first seen
    std::deque<Vec3> trail;        // places it stood or rested, newest last
    bool walker = false;
    bool warned = false;           // said once that it is held at the floor
  };
  bool fallen(Vec3 p) const;
  void note(Record& r, Vec3 at);
  bool restsOnGround(const Object& o, BodyId body, const Record& r) const;
  std::optional<Vec3> groundUnder(Vec3 p, BodyId body) const;
  std::optional<Vec3> standingUnder(Vec3 stood, BodyId body) const;
  std::optional<Vec3> placeOnTrail(Vec3 p, BodyId body, const Record& r) const;
  std::optional<Vec3> safePlace(const Object& o, BodyId body, Record& r) const;
  std::optional<RescuePose> placeFor(Object& o, BodyId body, Record& r) const;

  PhysicsWorld& world_;
  std::unordered_map<const Object*, Record> records_;
  float floor_ = 0;
};

}  // namespace dl
