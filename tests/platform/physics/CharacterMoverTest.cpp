/*
 * Drives a CharacterMover through walking, jumping, teleporting and being disabled, in a scene
 * with a ground slab and one wall. The fixture's walk() plays the part of a controller: it keeps
 * the vertical speed in `fall` between calls, moves the character and then runs one engine frame.
 */
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dl::test
