#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/DrawnWork.h"
#include "platform/window/FrameStats.h"

namespace dl {
namespace {

TEST(FrameStatsTest, SummaryAveragesEveryFrameOfTheRun) {
  FrameStats stats;
  stats.add(0.020, FrameTimes{0.004, 0.002, 0.001}, 0.010);
  stats.add(0.030, FrameTimes{0.006, 0.004, 0.001}, 0.014);
  EXPECT_EQ(stats.summary(),
            "frames=2 fps=40.0 logic=5.00ms physics=3.00ms navigation=1.00ms render=12.00ms p95=30.00ms p99=30.00ms "
            "worst=30.00ms");
}

TEST(FrameStatsTest, NoFramesMakeNoFiguresUp) {
  EXPECT_EQ(FrameStats().summary(),
            "frames=0 fps=0.0 logic=0.00ms physics=0.00ms navigation=0.00ms render=0.00ms p95=0.00ms p99=0.00ms "
            "worst=0.00ms");
}

// A hundred frames, the slowest few far slower: the percentiles find them, and a
// frame longer than the histogram reaches still counts as the worst.
TEST(FrameStatsTest, PercentilesFindTheSlowFrames) {
  FrameStats stats;
  for (int i = 0; i < 94; ++i) stats.add(0.010, {}, 0);
  for (int i = 0; i < 5; ++i) stats.add(0.040, {}, 0);
  stats.add(2.0, {}, 0);
  EXPECT_NEAR(stats.percentile(0.5), 0.0101, 1e-4);
  EXPECT_NEAR(stats.percentile(0.95), 0.0401, 1e-4);
  EXPECT_NEAR(stats.percentile(0.99), 0.0401, 1e-4);
  EXPECT_DOUBLE_EQ(stats.percentile(1.0), 2.0);
}

TEST(FrameStatsTest, CountedFramesAddTheirSamplesAndShadowWork) {
  FrameStats stats;
  stats.add(0.010, {}, 0);
  stats.addWork({1200, 1000, 500, 7, 1024});
  stats.add(0.010, {}, 0);
  stats.addWork({1600, 1000, 300, 5, 1024});
  stats.add(0.010, {}, 0);
  stats.addWork({});  // a frame without a world counts nothing
  EXPECT_NE(stats.summary().find(" samples_per_pixel=1.40 shadow_texels=400 shadow_instances=6"), std::string::npos)
      << stats.summary();
}

}  // namespace
}  // namespace dl
