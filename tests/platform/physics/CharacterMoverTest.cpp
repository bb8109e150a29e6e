#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsFixture.h"

namespace dl::test {
namespace {

class CharacterMoverTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground();
    Object& wall = make("Wall", {3, 2, 0});
    // Centred at x = 3 and 1 wide, so the face towards the player is at x = 2.5.
    box(wall, {1, 4, 20});
    player = &make("Player", {0, 1.1f, 0});
    mover = player->addComponent<CharacterMover>();
  }
  /// Walks like the first-person walker: gravity every frame, `jump` when grounded.
  void walk(Vec3 velocity, int frames, float jump = 0) {
    for (int i = 0; i < frames; ++i) {
      // Gravity is still subtracted after this reset, so a standing character is pressed down by
      // 0.4 * 0.02 = 0.008 each frame and keeps meeting the ground.
      if (mover->isGrounded()) fall = jump;
      fall -= 20 * kStep;
      mover->move(Vec3{velocity.x, fall, velocity.z} * kStep);
      steps(1);
    }
  }
  Object* player = nullptr;
  CharacterMover* mover = nullptr;
  float fall = 0;
};

TEST_F(CharacterMoverTest, StopsAtAWallAndSlidesAlongIt) {
  // 40 frames of 5 * 0.02 ask for 4 units on both axes; the wall cuts x short while z gets its
  // full distance.
  walk({5, 0, 5}, 40);
  EXPECT_NEAR(player->position().x, 2.0f, 0.05f);
  EXPECT_NEAR(player->position().z, 4.0f, 0.1f);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);
}

TEST_F(CharacterMoverTest, LandsAfterAJump) {
  walk({}, 10);
  ASSERT_TRUE(mover->isGrounded());
  walk({}, 1, 8);
  EXPECT_FALSE(mover->isGrounded());
  float peak = 0;
  for (int i = 0; i < 100; ++i) {
    walk({}, 1);
    peak = std::max(peak, player->position().y);
  }
  // The first jump frame moves at 8 - 0.4 = 7.6. Summed down to zero in steps of 0.4, that is a
  // rise of 1.52, from 1.0 to about 2.52.
  EXPECT_GT(peak, 2.5f);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);
}

TEST_F(CharacterMoverTest, OwnBodyAndCapsuleDoNotBlockIt) {
  body(*player);  // the player's own frozen body and collider ride along
  auto* capsule = player->addComponent<CapsuleCollider>();
  capsule->radius = 0.6f;
  walk({}, 10);
  walk({2, 0, 0}, 10);
  // The full 10 * 2 * 0.02 = 0.4 must be covered, so the capsule around the player has taken
  // nothing away.
  EXPECT_NEAR(player->position().x, 0.4f, 0.02f);
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);
}

TEST_F(CharacterMoverTest, DisabledMoverDoesNotMove) {
  mover->setEnabled(false);
  mover->move({1, 0, 0});
  EXPECT_EQ(player->position().x, 0);
}

TEST_F(CharacterMoverTest, TeleportedCharacterMovesFromItsNewPlace) {
  walk({}, 10);
  player->setPosition({-10, 1.5f, 5});
  walk({}, 30);
  EXPECT_NEAR(player->position().x, -10, 1e-3);
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);
}

// A box as high as a car's bonnet beside the walker, which a jump clears: where it
// gives footing the walker ends on top of it, where it gives none, beside it.
class CharacterFootingTest : public CharacterMoverTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CharacterMoverTest::SetUp();
    Object& car = make("Car", {-3, 0.45f, 0});
    box(car, {1.8f, 0.9f, 4.2f}).standable = standable();
  }
  bool standable() const { return GetParam(); }
  float feet() const { return player->position().y - 1; }
  float topOrGround() const { return standable() ? 0.9f : 0.0f; }
  /// The capsule (radius 0.5) stands nowhere over the box.
  bool besideTheBox() const {
    return std::fabs(player->position().x + 3) > 1.35f || std::fabs(player->position().z) > 2.55f;
  }
};

TEST_P(CharacterFootingTest, JumpingIntoItEndsOnTopOnlyWhereItGivesFooting) {
  walk({}, 10);
  walk({-5, 0, 0}, 30, 8);
  walk({}, 60);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(feet(), topOrGround(), 0.05f);
  EXPECT_EQ(besideTheBox(), !standable());
}

TEST_P(CharacterFootingTest, PutDownOnTopItStaysOrComesOffBesideIt) {
  player->setPosition({-3.5f, 2.5f, 0.5f});
  walk({}, 60);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(feet(), topOrGround(), 0.05f);
  EXPECT_EQ(besideTheBox(), !standable());
}

// Coming down just over its edge while walking on, as at the top of a jump: across
// the top where it gives footing, else back beside the side it came over.
TEST_P(CharacterFootingTest, StepOverItsEdgeIsTakenBackWhereItGivesNoFooting) {
  player->setPosition({-1.3f, 1.97f, 0});
  walk({-5, 0, 0}, 50);
  EXPECT_NEAR(feet(), 0.0f, 0.05f);
  EXPECT_EQ(player->position().x > -1.65f, !standable());
}

INSTANTIATE_TEST_SUITE_P(Boxes, CharacterFootingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Standable" : "NoFooting"; });

// The parts of one moving body keep their own footing: the walker stands on the
// rack on a car's roof, not on the roof beside it.
TEST_F(CharacterMoverTest, EachPartOfABodyKeepsItsOwnFooting) {
  Object& car = make("Car", {-6, 0.45f, 0});
  body(car, true);
  box(car, {1.8f, 0.9f, 4.2f}).standable = false;
  Object& rack = make("Rack", {0, 0.5f, 1.5f}, &car);
  box(rack, {1.8f, 0.1f, 1});
  player->setPosition({-6, 3, 1.5f});
  walk({}, 60);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(player->position().y - 1, 1.0f, 0.05f);
  player->setPosition({-6, 3, -1.2f});
  walk({}, 60);
  EXPECT_NEAR(player->position().y - 1, 0.0f, 0.05f);
}

}  // namespace
}  // namespace dl::test
