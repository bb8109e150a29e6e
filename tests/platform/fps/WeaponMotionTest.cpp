/*
 * Checks the pose WeaponMotion gives a held weapon, first as a plain calculation and then in a
 * running game. pose() takes the weapon's kind, the seconds since it was drawn and the seconds
 * since it struck, so each movement is tested with the other time set well past its end. The last
 * test puts the component on a shotgun and follows the kick through its local position.
 */
#include "platform/fps/WeaponMotion.h"

#include <gtest/gtest.h>

#include "platform/fps/FpsFixture.h"

namespace dl::test {
namespace {

TEST(WeaponPoseTest, AWeaponComesUpFromBelowAndRestsWhereTheSceneHasIt) {
  WeaponMotion motion;  // drawn in 0.25 s, strikes of 0.3 s
  WeaponPose drawing = motion.pose(WeaponKind::Knife, 0, 10);
  EXPECT_NEAR(drawing.offset.y, -0.25f, 1e-5);
  EXPECT_GT(drawing.euler.x, 30);
  WeaponPose up = motion.pose(WeaponKind::Knife, 0.25f, 10);
  EXPECT_NEAR(up.offset.magnitude(), 0, 1e-5);
  EXPECT_NEAR(up.euler.magnitude(), 0, 1e-5);
}

struct StrikeCase {
  WeaponKind kind;
  float dz, dy, pitch;  // the signs of the offset and turn at the strike's height
};

class WeaponStrikeTest : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(WeaponStrikeTest, EachWeaponMovesItsOwnWayAndComesBack) {
  WeaponMotion motion;
  const StrikeCase& c = GetParam();
  // The shotgun's and bow's kicks are sampled early, at 0.05 s; the other strikes halfway through
  // their 0.3 s.
  float peak = c.kind == WeaponKind::Shotgun || c.kind == WeaponKind::Bow ? 0.05f : 0.15f;
  WeaponPose mid = motion.pose(c.kind, 5, peak);
  // Anything within 1e-4 of zero counts as no movement, so rounding residue can't pass for a
  // direction.
  auto sign = [](float v) { return v > 1e-4f ? 1.0f : v < -1e-4f ? -1.0f : 0.0f; };
  EXPECT_EQ(sign(mid.offset.z), c.dz);
  EXPECT_EQ(sign(mid.offset.y), c.dy);
  EXPECT_EQ(sign(mid.euler.x), c.pitch);
  WeaponPose after = motion.pose(c.kind, 5, motion.strikeTime);
  EXPECT_NEAR(after.offset.magnitude() + after.euler.magnitude(), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponStrikeTest,
                         ::testing::Values(StrikeCase{WeaponKind::Knife, 1, 0, 1},    // thrusts forward
                                           StrikeCase{WeaponKind::Hammer, 0, -1, 1},  // chops down
                                           StrikeCase{WeaponKind::Shotgun, -1, 0, -1},  // kicks back and up
                                           StrikeCase{WeaponKind::Bow, -1, 0, 0}));

TEST_F(FpsTest, AShotKicksTheShotgunBackAndItSettlesAgain) {
  startWorld();
  Object& shotgun = *hands().object().child(2);
  shotgun.addComponent<WeaponMotion>();
  holdWeapon(3);
  // Lets the draw finish, so that rest is the settled place and not a point on the way up.
  runFrames(30);
  Vec3 rest = shotgun.localPosition();
  hands().fire();
  runFrames(3);
  EXPECT_LT(shotgun.localPosition().z, rest.z - 0.05f);
  runFrames(60);
  EXPECT_NEAR((shotgun.localPosition() - rest).magnitude(), 0, 1e-4);
}

}  // namespace
}  // namespace dl::test
