/*
 * Checks the bounds, spread and repeatability of the random source. Range, value and sphere tests
 * draw thousands of times and test every result, then look at the extremes where a stuck source
 * could otherwise pass. All draws come from one shared generator, so the fixture seeds it before
 * each test.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace dl {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  // A fixed seed makes a run repeatable, so a spread check cannot fail by chance on one run and
  // pass on the next.
  void SetUp() override { Random::seed(20240601); }
  static constexpr int kDraws = 5000;
};

TEST_F(RandomTest, IntegerRangeIncludesTheLowerBoundAndExcludesTheUpper) {
  std::set<int> seen;
  for (int i = 0; i < kDraws; ++i) seen.insert(Random::range(-2, 3));
  // The set must match exactly, so a stray 3 fails as surely as a missing -2.
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

// An upper bound at or below the lower one leaves nothing to choose from, and the lower bound
// comes back.
TEST_F(RandomTest, EmptyIntegerRangeGivesItsLowerBound) {
  EXPECT_EQ(Random::range(4, 4), 4);
  EXPECT_EQ(Random::range(4, 1), 4);
}

TEST_F(RandomTest, FloatRangeStaysWithinBothBounds) {
  float lowest = 100, highest = -100;
  for (int i = 0; i < kDraws; ++i) {
    float x = Random::range(-1.5f, 2.5f);
    ASSERT_GE(x, -1.5f);
    ASSERT_LE(x, 2.5f);
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  EXPECT_LT(lowest, -1.4f) << "draws spread over the whole range";
  EXPECT_GT(highest, 2.4f);
  EXPECT_EQ(Random::range(3.0f, 3.0f), 3.0f);
}

TEST_F(RandomTest, ValueLiesBetweenZeroAndOne) {
  for (int i = 0; i < kDraws; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST_F(RandomTest, InsideUnitSphereStaysWithinRadiusOne) {
  bool farFromCentre = false;
  for (int i = 0; i < kDraws; ++i) {
    Vec3 p = Random::insideUnitSphere();
    ASSERT_LE(p.magnitude(), 1.0f + 1e-6f);
    // Keeps a source that returns only points near the centre from passing the radius check.
    farFromCentre |= p.magnitude() > 0.9f;
  }
  EXPECT_TRUE(farFromCentre);
}

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
      // Mixing integers, floats and points shows that all three draw on the seeded state.
      out.push_back(static_cast<float>(Random::range(0, 1000)));
      out.push_back(Random::range(0.0f, 1.0f));
      out.push_back(Random::insideUnitSphere().x);
    }
    return out;
  };
  Random::seed(7);
  auto first = draw();
  Random::seed(7);
  EXPECT_EQ(draw(), first);
  Random::seed(8);
  EXPECT_NE(draw(), first);
}

}  // namespace
}  // namespace dl
