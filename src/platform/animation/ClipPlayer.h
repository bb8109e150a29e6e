#pragma once
// Plays named animation clips one at a time, as the animals do with "Walk",
// "Eating", "Run" and "Death". Playing the clip that is already running lets it run
// on rather than restarting it, so a clip may be asked for every frame. A clip that
// is not looping stops at its end; a stopped clip plays again from its start.
// With a `model` (assets/models/<name>.glb), the model's clip of the same name
// plays on this object's model (see ModelPose); a clip the model lacks moves nothing.
//
//   { "type": "ClipPlayer", "clips": [ { "name": "Walk", "length": 1.2, "loop": true },
//                                      { "name": "Death", "length": 2 } ] }
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/animation/ModelPose.h"
#include "platform/render/MeshRenderer.h"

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
  const Model* model = nullptr;

  /// Returns false, logging, for a clip the player does not have; the current clip goes on.
  bool play(const std::string& name);
  bool isPlaying(const std::string& name) const { return playing_ && current_ == name; }
  bool isPlaying() const { return playing_; }
  /// The clip played last, running or finished; empty before the first.
  const std::string& currentClip() const { return current_; }
  /// Seconds into the current clip.
  double clipTime() const { return time_; }

  void start() override;
  void update() override;

 private:
  const AnimationClip* find(const std::string& name) const;
  void pose();

  ModelPose pose_;
  std::string current_;
  double time_ = 0;
  bool playing_ = false;
};

}  // namespace dl
