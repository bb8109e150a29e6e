#pragma once
// The game's step on the wall clock: the time from the start of one frame to the
// start of the next, whatever took it (the game's logic, drawing, the wait for the
// display), with a stall cut down to the longest step so it is no leap in the game.
#include <algorithm>
#include <chrono>

namespace dl {

class FrameClock {
 public:
  static constexpr float kLongestStep = 0.1f;

  /// The next step is measured from now.
  void restart() { last_ = Clock::now(); }
  /// Called once at the start of every frame: the step the frame plays.
  float step() {
    Clock::time_point now = Clock::now();
    std::chrono::duration<double> since = now - last_;
    last_ = now;
    return std::min(static_cast<float>(since.count()), kLongestStep);
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_ = Clock::now();
};

}  // namespace dl
