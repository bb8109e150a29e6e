#include "core/FluidPace.h"

#include <algorithm>
#include <cmath>

int FluidPace::take(double now) {
  // The slack keeps a step whose time is reached up to rounding from waiting a frame.
  constexpr double kSlack = 1e-6;
  double elapsed = std::max(0.0, now - start_);
  auto due = static_cast<long long>(std::floor(elapsed * kStepsPerSecond + kSlack)) + 1;
  int steps = static_cast<int>(due - taken_);
  taken_ = due;
  return steps;
}
