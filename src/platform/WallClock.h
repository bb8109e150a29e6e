#pragma once
// The calendar time the game reads (when a notification falls due). A recording
// notes each reading; a replay hands the recorded readings back in order, and
// after the last one keeps to it.
#include <chrono>
#include <string>

namespace dl {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint now();
  /// The next reading of a replay.
  static void feed(TimePoint reading);
  /// Back to the system's clock, with no readings waiting.
  static void reset();

  /// "SECONDS.MICROSECONDS" since the epoch, as the scenario command `clock` takes it.
  static std::string format(TimePoint t);
  static bool parse(const std::string& text, TimePoint& out);
};

}  // namespace dl
