#include "core/FluidPace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FrameRate {
  const char* name;
  std::vector<double> frames;  // a repeating pattern of frame lengths
};

class FluidPaceTest : public ::testing::TestWithParam<FrameRate> {};

// Over a minute of game time every frame rate, even or uneven, hands out the
// 60 fps figure: 3600 steps after the first, counted to the last frame's end.
TEST_P(FluidPaceTest, AMinuteHandsOutSixtyStepsASecondAtAnyFrameRate) {
  const double start = 10.25;
  FluidPace pace(start);
  long long steps = pace.take(start);
  EXPECT_EQ(steps, 1) << "the first step falls due at once";
  double now = start;
  for (size_t i = 0; now < start + 60 - 1e-9; ++i) {
    now += GetParam().frames[i % GetParam().frames.size()];
    int taken = pace.take(now);
    ASSERT_GE(taken, 0);
    steps += taken;
  }
  EXPECT_NEAR(static_cast<double>(steps), 1 + (now - start) * 60, 1);
  EXPECT_LT(now - start, 60.11);
}

INSTANTIATE_TEST_SUITE_P(Rates, FluidPaceTest,
                         ::testing::Values(FrameRate{"fps30", {1.0 / 30}}, FrameRate{"fps60", {1.0 / 60}},
                                           FrameRate{"fps144", {1.0 / 144}},
                                           FrameRate{"stutter", {1.0 / 144, 0.1, 1.0 / 60, 0.004}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FluidPace, ASlowFrameCatchesUpAndAFastOneWaits) {
  FluidPace pace(0);
  EXPECT_EQ(pace.take(0), 1);
  EXPECT_EQ(pace.take(0.004), 0) << "less than 1/60 s later";
  EXPECT_EQ(pace.take(1.0 / 60), 1);
  EXPECT_EQ(pace.take(0.5), 29) << "a stall of nearly half a second";
  EXPECT_EQ(pace.take(0.5), 0) << "nothing twice";
}

}  // namespace
