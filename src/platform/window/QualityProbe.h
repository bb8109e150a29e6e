#pragma once
// The render quality of a first launch, picked by measuring: the window draws
// the world at high quality for a few frames, then a step lower while drawing
// takes longer than the budget, down to low, and saves the quality it settles
// on as the player's setting, which the settings panel changes like any other.
// A run with a quality of its own (--quality), a script, a recording, a count
// of frames or a screenshot measures nothing, so that it goes the same way on
// every machine.
#include <optional>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace dl {

class QualityProbe {
 public:
  static constexpr int kWarmUpFrames = 5;    ///< After each step: shaders compile, buffers fill.
  static constexpr int kMeasuredFrames = 20;
  static constexpr double kBudget = 0.75 / 60;  ///< Seconds of drawing a frame, with room for the rest of it.

  /// Measuring from high when `active`; otherwise done at once.
  explicit QualityProbe(bool active);

  bool measuring() const { return measuring_; }
  /// The quality to draw the next frame at while measuring.
  Quality quality() const { return quality_; }
  /// One frame of the world drawn at quality() took `seconds` to draw. Returns
  /// the quality picked once the measurement is over, and nothing before.
  std::optional<Quality> add(double seconds);
  /// The median frame of the last step measured, in seconds.
  double median() const { return median_; }

 private:
  bool measuring_;
  Quality quality_ = Quality::High;
  int frames_ = 0;
  double median_ = 0;
  std::vector<double> times_;
};

}  // namespace dl
