/*
 * Checks which picture a charge level selects, at both edges of each band, with zero and below
 * giving 0 and 51 giving -1.
 */
#include <gtest/gtest.h>

#include <utility>

#include "interactables/PhoneCharging.h"

TEST(PhoneChargingTest, ChoosesOnePicturePerTenUpToThirtyAndOneUpToFifty) {
  const std::pair<int, int> table[] = {{-5, 0}, {0, 0}, {1, 1},  {10, 1}, {11, 2}, {20, 2}, {21, 3},
                                       {30, 3}, {31, 4}, {40, 4}, {41, 4}, {50, 4}, {51, -1}};
  for (auto [level, picture] : table) EXPECT_EQ(PhoneCharging::SpriteIndex(level), picture) << level;
}
