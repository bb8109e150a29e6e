/*
 * Checks the countdown's text from a plain table, with no engine or scene.
 */
#include <gtest/gtest.h>

#include "core/GameController.h"

namespace {

struct Case {
  float secondsLeft;
  const char* text;
};

class CountdownTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(CountdownTextTest, CountsTheSecondUnderWayAsWhole) {
  EXPECT_EQ(GameController::TimeText(GetParam().secondsLeft), GetParam().text) << GetParam().secondsLeft << " s left";
}

// The text runs one whole second ahead: 119.99 gives 02:00, 120 gives 02:01, exactly 0 still gives
// 00:01, and 00:00 needs a value below zero.
INSTANTIATE_TEST_SUITE_P(Table, CountdownTextTest,
                         ::testing::Values(Case{120, "02:01"}, Case{119.99f, "02:00"}, Case{0.5f, "00:01"},
                                           Case{-0.01f, "00:00"}, Case{59.5f, "01:00"}, Case{10.5f, "00:11"},
                                           Case{0, "00:01"}, Case{599, "10:00"}));

}  // namespace
