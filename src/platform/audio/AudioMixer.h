#pragma once
// Mixes the voices of the playing sources into one stereo stream of 16-bit samples,
// left and right interleaved. A source has at most one clip voice (playing another
// replaces it) and any number of one-shots over it. Every voice has a gain per ear
// (where the sound sits in the world and how far off) and a pitch (1 plays the
// clip as it is, 2 an octave higher and in half the time).
// Not thread-safe: the audio device locks around every call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dl {

/// The loudness of a voice in each ear, 0..1.
struct EarGains {
  float left = 1, right = 1;
};

class AudioMixer {
 public:
  using Samples = std::shared_ptr<const std::vector<std::int16_t>>;
  /// Sources are keys only; the mixer never reads them.
  using SourceKey = const void*;

  struct VoiceSettings {
    EarGains gains;
    float pitch = 1;
    bool loop = false;
  };

  void play(SourceKey source, Samples clip, bool oneShot, const VoiceSettings& settings);
  void stop(SourceKey source);
  /// The source's current gains and pitch and, for its clip voice, its loop flag.
  void update(SourceKey source, const VoiceSettings& settings);
  /// Fills `out` with `frames` stereo frames (2 × frames samples), the sum of every
  /// voice clipped to the sample range; voices that reach their end (and do not
  /// loop) are dropped.
  void mix(std::int16_t* out, size_t frames);
  size_t voiceCount(SourceKey source) const;

 private:
  struct Voice {
    SourceKey source;
    Samples clip;
    double position = 0;  // in clip samples; fractional when the pitch is not 1
    bool oneShot = false;
    VoiceSettings settings;
  };
  bool advance(Voice& v, float* sum, size_t frames);

  std::vector<Voice> voices_;
  std::vector<float> sum_;
};

}  // namespace dl
