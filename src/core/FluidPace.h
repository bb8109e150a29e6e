#pragma once
// How many steps of a fluid fall due as game time goes by: one every 1/60 s from
// the first, so a tank lasts as long at 30 frames a second as at 144, and a slow
// frame catches up on the steps it spans.
class FluidPace {
 public:
  static constexpr double kStepsPerSecond = 60;

  /// The first step falls due at `start`.
  explicit FluidPace(double start) : start_(start) {}

  /// The steps due by `now` that have not been handed out yet.
  int take(double now);

 private:
  double start_;
  long long taken_ = 0;
};
