/*
 * Keeps a list of voices, each with its own read position in shared samples, and adds them up on
 * request. Calls from the game side add, drop or adjust voices by source key, and mix() moves the
 * positions on and drops finished voices.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace dl {

void AudioMixer::play(SourceKey source, Samples clip, bool oneShot, bool loop, float volume) {
  if (!clip || clip->empty()) return;
  if (!oneShot) std::erase_if(voices_, [&](const Voice& v) { return v.source == source && !v.oneShot; });
  voices_.push_back({source, std::move(clip), 0, oneShot, loop && !oneShot, volume});
}

void AudioMixer::stop(SourceKey source) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

void AudioMixer::update(SourceKey source, float volume, bool loop) {
  for (Voice& v : voices_)
    if (v.source == source) {
      v.volume = volume;
      if (!v.oneShot) v.loop = loop;
    }
}

// Adds the voice's next `count` samples; false once it has ended.
bool AudioMixer::advance(Voice& v, float* sum, size_t count) {
  const auto& samples = *v.clip;
  for (size_t i = 0; i < count; ++i) {
    if (v.position >= samples.size()) {
      if (!v.loop) return false;
      // Safe to read from again because play() refuses empty clips.
      v.position = 0;
    }
    sum[i] += static_cast<float>(samples[v.position++]) * v.volume;
  }
  // A voice that ends exactly with this block is dropped now, not one block later.
  return v.loop || v.position < samples.size();
}

void AudioMixer::mix(std::int16_t* out, size_t count) {
  sum_.assign(count, 0.0f);
  std::erase_if(voices_, [&](Voice& v) { return !advance(v, sum_.data(), count); });
  // Two voices at 20000 add up to 40000, which is written as 32767; the sum is in floats so that
  // it cannot wrap before the clamp.
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sum_[i], -32768.0f, 32767.0f));
}

size_t AudioMixer::voiceCount(SourceKey source) const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }));
}

}  // namespace dl
