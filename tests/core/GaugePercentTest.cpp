#include <gtest/gtest.h>

#include "core/GaugePercent.h"

namespace {

struct Case {
  float fill;
  int percent;
};

class GaugePercentTest : public ::testing::TestWithParam<Case> {};

TEST_P(GaugePercentTest, RoundsToThousandthsThenTruncatesTheSinglePrecisionPercentage) {
  EXPECT_EQ(GaugePercent(GetParam().fill), GetParam().percent) << "fill " << GetParam().fill;
}

INSTANTIATE_TEST_SUITE_P(Table, GaugePercentTest,
                         ::testing::Values(
                             // 29 / 1000 * 100 is 2.8999998 in single precision.
                             Case{0.029f, 2}, Case{0.5f, 50}, Case{1.0f, 100}, Case{0.0f, 0},
                             // Truncated, never rounded up: nearly full is not full, nearly empty is empty;
                             // but the thousandths are rounded first.
                             Case{0.999f, 99}, Case{0.009f, 0}, Case{0.2999f, 30}, Case{0.2994f, 29},
                             // Thousandths round half to even: 0.5 and 2.5 thousandths go down, 1.5 up.
                             Case{0.0005f, 0}, Case{0.0025f, 0}, Case{0.0015f, 0}, Case{0.0105f, 1}));

}  // namespace
