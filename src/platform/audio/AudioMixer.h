#pragma once
// Mixes the voices of the playing sources into one mono stream of 16-bit samples.
// A source has at most one clip voice (playing another replaces it) and any number
// of one-shots over it. Not thread-safe: the audio device locks around every call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dl {

class AudioMixer {
 public:
  using Samples = std::shared_ptr<const std::vector<std::int16_t>>;
  /// Sources are keys only; the mixer never reads them.
  using SourceKey = const void*;

  void play(SourceKey source, Samples clip, bool oneShot, bool loop, float volume);
  void stop(SourceKey source);
  /// The source's current volume and, for its clip voice, its loop flag.
  void update(SourceKey source, float volume, bool loop);
  /// Fills `out` with the sum of every voice, clipped to the sample range; voices
  /// that reach their end (and do not loop) are dropped.
  void mix(std::int16_t* out, size_t count);
  size_t voiceCount(SourceKey source) const;

 private:
  struct Voice {
    SourceKey source;
    Samples clip;
    size_t position = 0;
    bool oneShot = false;
    bool loop = false;
    float volume = 1;
  };
  bool advance(Voice& v, float* sum, size_t count);

  std::vector<Voice> voices_;
  std::vector<float> sum_;
};

}  // namespace dl
