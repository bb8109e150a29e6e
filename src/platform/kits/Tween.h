#pragma once
// A short scale or slide animation of an object's own transform, from `from` to
// `to` over `duration` seconds of game time, after holding `from` for `delay`
// seconds (coins popping up one after another). Restart() replays it from the start.
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

enum class TweenKind { Scale, Slide };

class Tween : public Component {
 public:
  TweenKind kind = TweenKind::Scale;  // Slide moves the local position
  float duration = 0.5f;
  float delay = 0;
  Vec3 from{0, 0, 0};
  Vec3 to{1, 1, 1};
  bool playOnEnable = true;

  void Restart();
  bool playing() const { return playing_; }

  void onEnable() override;
  void update() override;

 private:
  void apply(float progress);

  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace dl
