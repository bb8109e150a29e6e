#include "platform/window/QualityProbe.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

// Feeds the probe frames drawn in `seconds` at each quality until it picks one.
Quality pick(double high, double medium, double low) {
  QualityProbe probe(true);
  for (int frame = 0; frame < 1000; ++frame) {
    double seconds = probe.quality() == Quality::High ? high : probe.quality() == Quality::Medium ? medium : low;
    // The warm-up frames are slow (shaders compiling) and must not count.
    if (frame % (QualityProbe::kWarmUpFrames + QualityProbe::kMeasuredFrames) < QualityProbe::kWarmUpFrames)
      seconds = 1;
    if (auto q = probe.add(seconds)) {
      EXPECT_FALSE(probe.measuring());
      return *q;
    }
  }
  ADD_FAILURE() << "the probe never picked a quality";
  return Quality::Low;
}

TEST(QualityProbeTest, PicksTheHighestQualityWithinTheBudget) {
  EXPECT_EQ(pick(0.008, 0.006, 0.004), Quality::High);
  EXPECT_EQ(pick(0.030, 0.010, 0.006), Quality::Medium);
  EXPECT_EQ(pick(0.050, 0.030, 0.012), Quality::Low);
  EXPECT_EQ(pick(0.090, 0.060, 0.040), Quality::Low);  // a slow machine still gets the lowest
}

TEST(QualityProbeTest, OneSlowFrameDoesNotDecide) {
  QualityProbe probe(true);
  std::optional<Quality> picked;
  for (int frame = 0; !picked && frame < 100; ++frame) picked = probe.add(frame == 10 ? 0.5 : 0.005);
  EXPECT_EQ(picked, Quality::High);
}

TEST(QualityProbeTest, AnInactiveProbeMeasuresNothing) {
  QualityProbe probe(false);
  EXPECT_FALSE(probe.measuring());
  EXPECT_EQ(probe.add(0.001), std::nullopt);
}

}  // namespace
}  // namespace dl
