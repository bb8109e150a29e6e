/*
 * Keeps a list of voices, each with its own read position in a shared clip, and adds them up in
 * floating point before clipping once to 16 bits. Starting, stopping and updating only edit that
 * list; mixing moves the positions on and drops the voices that have ended. Voices are found by
 * source key, and a one-shot never loops whatever its source's flag says.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {
constexpr float kLowestPitch = 0.05f, kHighestPitch = 4.0f;
}

void AudioMixer::play(SourceKey source, Samples clip, bool oneShot, const VoiceSettings& settings) {
  if (!clip || clip->empty()) return;
  // Only the source's clip voice makes way; its one-shots play on.
  if (!oneShot) std::erase_if(voices_, [&](const Voice& v) { return v.source == source && !v.oneShot; });
  Voice v{source, std::move(clip), 0, oneShot, settings};
  v.settings.loop = settings.loop && !oneShot;
  voices_.push_back(std::move(v));
}

void AudioMixer::stop(SourceKey source) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

void AudioMixer::update(SourceKey source, const VoiceSettings& settings) {
  for (Voice& v : voices_)
    if (v.source == source) {
      bool loop = v.oneShot ? false : settings.loop;
      v.settings = settings;
      v.settings.loop = loop;
    }
}

// Adds the voice's next `frames` frames, reading the clip at its pitch with linear
// interpolation; false once it has ended.
bool AudioMixer::advance(Voice& v, float* sum, size_t frames) {
  const auto& samples = *v.clip;
  const double size = static_cast<double>(samples.size());
  const double step = std::clamp(v.settings.pitch, kLowestPitch, kHighestPitch);
  for (size_t i = 0; i < frames; ++i) {
    if (v.position >= size) {
      if (!v.settings.loop) return false;
      // Keeps the fraction, so a loop has no jump: with 100 samples and a step of 2, position 99.5
      // goes to 101.5 and wraps to 1.5.
      v.position = std::fmod(v.position, size);
    }
    auto at = static_cast<size_t>(v.position);
    // The last sample blends into the first when looping; otherwise it blends with itself, which
    // avoids reading past the end.
    auto next = at + 1 < samples.size() ? at + 1 : (v.settings.loop ? 0 : at);
    auto t = static_cast<float>(v.position - static_cast<double>(at));
    float s = static_cast<float>(samples[at]) * (1 - t) + static_cast<float>(samples[next]) * t;
    sum[2 * i] += s * v.settings.gains.left;
    sum[2 * i + 1] += s * v.settings.gains.right;
    v.position += step;
  }
  // A clip that ends exactly with this block is dropped now, not one block later.
  return v.settings.loop || v.position < size;
}

void AudioMixer::mix(std::int16_t* out, size_t frames) {
  sum_.assign(2 * frames, 0.0f);
  std::erase_if(voices_, [&](Voice& v) { return !advance(v, sum_.data(), frames); });
  for (size_t i = 0; i < 2 * frames; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(sum_[i], -32768.0f, 32767.0f));
}

size_t AudioMixer::voiceCount(SourceKey source) const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }));
}

}  // namespace dl
