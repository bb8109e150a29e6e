#include "platform/window/QualityProbe.h"

#include <algorithm>

namespace dl {

QualityProbe::QualityProbe(bool active) : measuring_(active) {}

// The median frame, so that one frame held up by something else does not decide.
std::optional<Quality> QualityProbe::add(double seconds) {
  if (!measuring_) return std::nullopt;
  if (++frames_ <= kWarmUpFrames) return std::nullopt;
  times_.push_back(seconds);
  if (static_cast<int>(times_.size()) < kMeasuredFrames) return std::nullopt;
  std::nth_element(times_.begin(), times_.begin() + kMeasuredFrames / 2, times_.end());
  median_ = times_[kMeasuredFrames / 2];
  frames_ = 0;
  times_.clear();
  if (median_ <= kBudget || quality_ == Quality::Low) {
    measuring_ = false;
    return quality_;
  }
  quality_ = static_cast<Quality>(static_cast<int>(quality_) - 1);
  return std::nullopt;
}

}  // namespace dl
