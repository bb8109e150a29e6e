/*
 * Blends the object's local scale or position along one clock that Restart() rewinds and update()
 * advances until the end pose is written.
 */
#include "platform/kits/Tween.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Registration.h"

namespace dl {

void Tween::Restart() {
  // A delay of 0.2 starts the clock at -0.2, and update() writes nothing until it reaches zero.
  elapsed_ = -delay;
  playing_ = true;
  apply(0);
}

void Tween::onEnable() {
  if (playOnEnable) Restart();
}

void Tween::update() {
  if (!playing_) return;
  elapsed_ += Time::deltaTime();
  if (elapsed_ < 0) return;
  // Without a positive duration the first update past the delay finishes.
  float progress = duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
  apply(progress);
  playing_ = progress < 1;
}

void Tween::apply(float progress) {
  Vec3 value = from + (to - from) * progress;
  if (kind == TweenKind::Scale) object().setLocalScale(value);
  else object().setLocalPosition(value);
}

DL_COMPONENT(Tween) {
  cls.field("kind", &Tween::kind)
      .field("duration", &Tween::duration)
      .field("delay", &Tween::delay)
      .field("from", &Tween::from)
      .field("to", &Tween::to)
      .field("playOnEnable", &Tween::playOnEnable)
      .op("Restart", &Tween::Restart);
}

}  // namespace dl
