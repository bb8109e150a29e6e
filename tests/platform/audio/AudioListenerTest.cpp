#include "platform/audio/AudioListener.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

// A listener at the origin looking along +z, as a camera with no rotation does.
AudioListener ahead() { return {{0, 0, 0}, Quat::identity()}; }

TEST(AudioListenerTest, ASoundStraightAheadIsAsLoudInBothEars) {
  EarGains g = ahead().hear({0, 0, 1}, 2, 80);
  EXPECT_FLOAT_EQ(g.left, 1);
  EXPECT_FLOAT_EQ(g.right, 1);
}

TEST(AudioListenerTest, ASoundOnTheRightIsHeardInTheRightEarAndFollowsTheView) {
  EarGains g = ahead().hear({1, 0, 0}, 2, 80);
  EXPECT_NEAR(g.left, 0, 1e-5);
  EXPECT_FLOAT_EQ(g.right, 1);
  // Turned to face it (yaw 90 to the right), the same sound is straight ahead.
  AudioListener turned{{0, 0, 0}, Quat::euler({0, 90, 0})};
  EarGains t = turned.hear({1, 0, 0}, 2, 80);
  EXPECT_NEAR(t.left, 1, 1e-4);
  EXPECT_NEAR(t.right, 1, 1e-4);
  // Turned round, it moves to the left ear.
  AudioListener away{{0, 0, 0}, Quat::euler({0, 180, 0})};
  EarGains a = away.hear({1, 0, 0}, 2, 80);
  EXPECT_NEAR(a.right, 0, 1e-4);
  EXPECT_NEAR(a.left, 1, 1e-4);
}

TEST(AudioListenerTest, ASoundHalfwayToTheSideIsLouderInItsOwnEar) {
  EarGains g = ahead().hear({-1, 0, 1}, 2, 80);
  EXPECT_GT(g.left, g.right);
  EXPECT_GT(g.right, 0.3f);
}

struct FalloffCase {
  float distance, expected;
};

class AudioFalloffTest : public ::testing::TestWithParam<FalloffCase> {};

TEST_P(AudioFalloffTest, LoudnessFallsWithDistanceAndEndsAtTheFarDistance) {
  EXPECT_NEAR(AudioListener::falloff(GetParam().distance, 2, 82), GetParam().expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Distances, AudioFalloffTest,
                         ::testing::Values(FalloffCase{0, 1}, FalloffCase{2, 1}, FalloffCase{4, 0.5f},
                                           FalloffCase{20, 0.1f}, FalloffCase{72, 2.0f / 72 * 0.5f},
                                           FalloffCase{82, 0}, FalloffCase{500, 0}));

TEST(AudioListenerTest, ASoundOutOfRangeIsSilentInBothEars) {
  EarGains g = ahead().hear({0, 0, 100}, 2, 80);
  EXPECT_EQ(g.left, 0);
  EXPECT_EQ(g.right, 0);
}

}  // namespace
}  // namespace dl
