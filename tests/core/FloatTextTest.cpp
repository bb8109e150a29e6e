#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/FloatText.h"

namespace {

struct Case {
  float value;
  const char* text;
};

class FloatTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(FloatTextTest, WritesTheShortestDigitsThatReadBackAsTheSameFloat) {
  EXPECT_EQ(FloatText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FloatTextTest,
                         ::testing::Values(
                             // The road sections' log lines.
                             Case{1266.2825f, "1266.2825"}, Case{385.0f + 1266.2825f, "1651.2825"},
                             Case{2369.6825f, "2369.6826"},
                             // Whole numbers and short fractions stay plain.
                             Case{0.0f, "0"}, Case{-0.0f, "-0"}, Case{1.0f, "1"}, Case{-60.0f, "-60"},
                             Case{0.1f, "0.1"}, Case{1.0f / 3.0f, "0.33333334"}, Case{16777216.0f, "16777216"},
                             // Nine integer digits at most, or as many as the digits need.
                             Case{123456789.0f, "123456790"}, Case{1e9f, "1E+09"}, Case{2.5e10f, "2.5E+10"},
                             Case{3.4028235e38f, "3.4028235E+38"},
                             // Down to three zeros after the point.
                             Case{0.0001f, "0.0001"}, Case{0.00001f, "1E-05"}, Case{-1.5e-5f, "-1.5E-05"},
                             Case{std::numeric_limits<float>::quiet_NaN(), "NaN"},
                             Case{std::numeric_limits<float>::infinity(), "Infinity"},
                             Case{-std::numeric_limits<float>::infinity(), "-Infinity"}));

}  // namespace
