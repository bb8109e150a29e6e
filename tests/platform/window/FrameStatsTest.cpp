/*
 * Checks the frame statistics' one-line summary, for a short run and for none.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/window/Overlays.h"

namespace dl {
namespace {

TEST(FrameStatsTest, SummaryAveragesEveryFrameOfTheRun) {
  FrameStats stats;
  stats.add(0.020, FrameTimes{0.004, 0.002, 0.001}, 0.010);
  stats.add(0.030, FrameTimes{0.006, 0.004, 0.001}, 0.014);
  // Two frames in 0.050 s give 40 fps; logic averages (4 + 6)/2 = 5 ms and render (10 + 14)/2 = 12
  // ms.
  EXPECT_EQ(stats.summary(), "frames=2 fps=40.0 logic=5.00ms physics=3.00ms navigation=1.00ms render=12.00ms");
}

TEST(FrameStatsTest, NoFramesMakeNoFiguresUp) {
  // Guards against dividing by zero frames.
  EXPECT_EQ(FrameStats().summary(), "frames=0 fps=0.0 logic=0.00ms physics=0.00ms navigation=0.00ms render=0.00ms");
}

}  // namespace
}  // namespace dl
