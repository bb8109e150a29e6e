#pragma once
// A small state machine of timed animation states driven by boolean flags.
//
//   { "type": "Animator", "states": [
//       { "name": "Closed" },
//       { "name": "Opening", "length": 1, "when": { "open": true },
//         "events": [ { "time": 1, "operation": "AnimationCompleteEvent" } ] },
//       { "name": "Closing", "length": 1, "when": { "close": true },
//         "events": [ { "time": 1, "operation": "AnimationCompleteEvent" } ] } ] }
//
// Rules, applied in update() with game time:
// - It starts in `defaultState` (empty: the first state).
// - It leaves a state once that state's `when` flags no longer all hold (at once for
//   a state without flags) for the first other state, in list order, whose flags
//   all hold. States without flags are entered only as the default or by play().
//   So setting a door's "open" plays Opening once, however often it is set again.
// - Events call their operation on every component of the animator's object, in
//   time order, as the state's time passes theirs. A state that is not looping then
//   holds at its end: events at or after its length fire as it completes, which is
//   how a door hears that its swing is over. A looping state fires its events again
//   on every cycle.
// - Disabling the animator or its object forgets its flags and state, and it begins
//   again from the default state, unless keepStateOnDisable is set.
// - With a `model` (assets/models/<name>.glb), a state that names a `clip` of it
//   plays that clip (see ModelPose) and lasts as long as the clip: its events at
//   its length fire as the clip ends.
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/animation/ModelPose.h"
#include "platform/render/MeshRenderer.h"

namespace dl {

struct AnimationEvent {
  float time = 0;
  std::string operation;
  Value argument;
};

struct AnimatorState {
  std::string name;
  float length = 0;
  bool loop = false;
  std::string clip;
  std::map<std::string, bool> when;
  std::vector<AnimationEvent> events;
};

template <>
struct StructFields<AnimationEvent> {
  static constexpr const char* name = "animation event";
  static constexpr auto members = std::tuple{Member{"time", &AnimationEvent::time, true},
                                             Member{"operation", &AnimationEvent::operation, true},
                                             Member{"argument", &AnimationEvent::argument}};
};

template <>
struct StructFields<AnimatorState> {
  static constexpr const char* name = "animator state";
  static constexpr auto members =
      std::tuple{Member{"name", &AnimatorState::name, true}, Member{"length", &AnimatorState::length},
                 Member{"loop", &AnimatorState::loop}, Member{"clip", &AnimatorState::clip},
                 Member{"when", &AnimatorState::when},
                 Member{"events", &AnimatorState::events}};
};

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::string defaultState;
  bool keepStateOnDisable = false;
  const Model* model = nullptr;

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  /// False for a flag never set.
  bool getBool(const std::string& name) const;
  /// Jumps to the start of a state; an unknown name is logged and changes nothing.
  bool play(const std::string& stateName);
  /// Empty before the first update.
  std::string currentState() const;
  /// Seconds into the current state.
  double stateTime() const { return time_; }
  /// The current state is not looping and has run its length.
  bool isComplete() const { return complete_; }

  void start() override;
  void update() override;
  void onDisable() override;

 private:
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();

  bool holds(const AnimatorState& s) const;
  void followFlags();
  void enter(size_t index);
  void advance(double dt);
  bool fireUpTo(double t);
  void bindModel();
  void pose();
  size_t indexOf(const std::string& name) const;

  std::map<std::string, bool> bools_;
  size_t current_ = kNone;
  double time_ = 0;
  bool complete_ = false;
  std::vector<size_t> order_;  // the current state's events by time
  size_t nextEvent_ = 0;
  unsigned entries_ = 0;       // tells an event that moved the animator elsewhere
  ModelPose pose_;
};

}  // namespace dl
