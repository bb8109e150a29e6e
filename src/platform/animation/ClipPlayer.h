#pragma once
// Plays named animation clips one at a time, as the animals do with "Walk",
// "Eating", "Run" and "Death". Playing the clip that is already running lets it run
// on rather than restarting it, so a clip may be asked for every frame. A clip that
// is not looping stops at its end; a stopped clip plays again from its start.
//
//   { "type": "ClipPlayer", "clips": [ { "name": "Walk", "length": 1.2, "loop": true },
//                                      { "name": "Death", "length": 2 } ] }
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"

namespace dl {

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
};

template <>
struct StructFields<AnimationClip> {
  static constexpr const char* name = "animation clip";
  static constexpr auto members = std::tuple{Member{"name", &AnimationClip::name, true},
                                             Member{"length", &AnimationClip::length},
                                             Member{"loop", &AnimationClip::loop}};
};

class ClipPlayer : public Component {
 public:
  std::vector<AnimationClip> clips;

  /// Returns false, logging, for a clip the player does not have; the current clip goes on.
  bool play(const std::string& name);
  bool isPlaying(const std::string& name) const { return playing_ && current_ == name; }
  bool isPlaying() const { return playing_; }
  /// The clip played last, running or finished; empty before the first.
  const std::string& currentClip() const { return current_; }
  /// Seconds into the current clip.
  double clipTime() const { return time_; }

  void update() override;

 private:
  const AnimationClip* find(const std::string& name) const;

  std::string current_;
  double time_ = 0;
  bool playing_ = false;
};

}  // namespace dl
