#pragma once
// How long a clip plays, from its WAV file's header.
#include <filesystem>
#include <optional>

namespace dl {

struct AudioClip;

class WavLength {
 public:
  /// Seconds of sound in a RIFF WAVE file, or nothing if it is missing or not one.
  static std::optional<double> read(const std::filesystem::path& file);
  /// The clip's length; a clip whose file cannot be read counts as 1 s.
  static double of(const AudioClip& clip);
};

}  // namespace dl
