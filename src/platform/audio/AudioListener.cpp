#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dl {

namespace {
// The last quarter before the far distance fades the inverse-distance curve out,
// so that a sound walking out of range does not stop with a click.
constexpr float kFadeShare = 0.25f;
}  // namespace

float AudioListener::falloff(float distance, float nearDistance, float farDistance) {
  nearDistance = std::max(nearDistance, 0.01f);
  if (distance >= farDistance) return 0;
  float gain = distance <= nearDistance ? 1 : nearDistance / distance;
  float fadeStart = farDistance - kFadeShare * (farDistance - nearDistance);
  if (distance > fadeStart) gain *= (farDistance - distance) / (farDistance - fadeStart);
  return gain;
}

EarGains AudioListener::hear(Vec3 source, float nearDistance, float farDistance) const {
  Vec3 offset = source - position;
  float gain = falloff(offset.magnitude(), nearDistance, farDistance);
  Vec3 local = rotation.inverse() * offset;
  float across = std::hypot(local.x, local.z);
  // -1 hard left .. 1 hard right; a sound straight above or on the ear is centred.
  float pan = across > 1e-4f ? std::clamp(local.x / across, -1.0f, 1.0f) : 0;
  // Constant power, scaled so a sound straight ahead is at full loudness in both ears.
  float angle = (pan + 1) * std::numbers::pi_v<float> / 4;
  float scale = std::numbers::sqrt2_v<float>;
  return {gain * std::min(1.0f, scale * std::cos(angle)), gain * std::min(1.0f, scale * std::sin(angle))};
}

}  // namespace dl
