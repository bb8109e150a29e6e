/*
 * Counts game time down to the next call and, when the wait runs out, draws a new one and plays
 * the AudioSource on the same object. Enabling reseeds the generator and draws the first wait, so
 * this component starts no call at that moment.
 */
#include "platform/audio/AmbientCalls.h"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/audio/AudioSource.h"

namespace dl {

void AmbientCalls::onEnable() {
  // Each caller gets its own sequence, so a herd does not call in chorus.
  static unsigned callers = 0;
  generator_.seed(static_cast<unsigned>(std::hash<std::string>{}(object().path())) + ++callers);
  wait_ = nextWait();
}

float AmbientCalls::nextWait() {
  // Swapped intervals still give a valid range: 20 and 8 make low 8 and the upper bound max(8, 8),
  // a fixed wait of 8 s.
  float low = std::max(0.1f, std::min(minInterval, maxInterval));
  std::uniform_real_distribution<float> draw(low, std::max(low, maxInterval));
  return draw(generator_);
}

void AmbientCalls::update() {
  wait_ -= Time::deltaTime();
  if (wait_ > 0) return;
  // Drawn before the source is checked, so a missing or disabled source skips this call and the
  // rhythm goes on.
  wait_ = nextWait();
  if (auto* source = object().getComponent<AudioSource>(); source && source->isActiveAndEnabled()) source->play();
}

DL_COMPONENT(AmbientCalls) {
  cls.field("minInterval", &AmbientCalls::minInterval).field("maxInterval", &AmbientCalls::maxInterval);
}

}  // namespace dl
