/*
 * Steers the player through input axes and buttons, or directly through its controller, and checks
 * where it stands or looks after a counted number of frames. Sixty frames make one second, so
 * walking at about 5 m/s gives the expected distances. An input keeps its value from frame to
 * frame, so a test that wants a single turn or jump has to clear it again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/fps/FpsFixture.h"
#include "platform/physics/CharacterMover.h"

namespace dl::test {
namespace {

TEST_F(FpsTest, WalkingForwardCoversTheDistanceOnTheGround) {
  startWorld();
  Input::setAxis("Vertical", 1);
  runFrames(60);
  Vec3 p = find("/Player")->position();
  EXPECT_NEAR(p.z, 5, 0.2f);
  // The player is placed at y 1.02 and settles at 1, half its height of 2 above the ground's top
  // at 0.
  EXPECT_NEAR(p.y, 1.0f, 0.1f);
}

TEST_F(FpsTest, WalkingIntoAWallStopsAtTheWall) {
  startWorld(R"({"name": "Wall", "position": [0, 1, 3], "components": [{"type": "BoxCollider", "size": [10, 4, 1]}]},)");
  Input::setAxis("Vertical", 1);
  // Two seconds of walking would cover about 10 m in the open, so it is the wall that ends the
  // walk.
  runFrames(120);
  Vec3 p = find("/Player")->position();
  // The wall's face is at z 2.5 and the capsule's radius 0.4.
  EXPECT_NEAR(p.z, 2.1f, 0.05f);
  EXPECT_NEAR(p.x, 0, 0.05f);
}

TEST_F(FpsTest, TheLookAxesYawThePlayerAndPitchTheCameraWithinTheLimit) {
  startWorld();
  Input::setAxis("Mouse X", 45);  // 90 degrees at the default look speed of 2
  Input::setAxis("Mouse Y", 100);
  runFrames(1);
  Input::setAxis("Mouse X", 0);
  Input::setAxis("Mouse Y", 0);
  Vec3 forward = find("/Player")->forward();
  EXPECT_NEAR(forward.x, 1, 1e-4f);
  // Looking up is a negative pitch that reads back wrapped into 0 to 360, hence 360 minus the
  // limit.
  EXPECT_NEAR(find("/Player/View")->localEulerAngles().x, 360 - controller().pitchLimit, 1e-3f);
  // Walking follows the yaw.
  Input::setAxis("Vertical", 1);
  runFrames(30);
  EXPECT_NEAR(find("/Player")->position().x, 2.5f, 0.2f);
}

TEST_F(FpsTest, JumpingLeavesTheGroundAndComesBack) {
  startWorld();
  Input::setButton("Jump", true);
  runFrames(2);
  Input::setButton("Jump", false);
  runFrames(10);
  EXPECT_GT(find("/Player")->position().y, 1.5f);
  runFrames(60);
  EXPECT_NEAR(find("/Player")->position().y, 1.0f, 0.1f);
}

TEST_F(FpsTest, ThePlayerStandsStillInTheCarAndAfterZeroedInput) {
  startWorld();
  Input::setAxis("Vertical", 1);
  controller().setInCar(true);
  runFrames(30);
  EXPECT_NEAR(find("/Player")->position().z, 0, 1e-3f);
  controller().setInCar(false);
  // The axis is still held at 1 here, so standing still for the next 30 frames is the work of this
  // call.
  controller().zeroMovementInput();
  runFrames(30);
  EXPECT_NEAR(find("/Player")->position().z, 0, 1e-3f);
}

TEST_F(FpsTest, LookAtAimsTheViewAtAPoint) {
  startWorld();
  // The eye is 1.8 above the ground, so the offset to this point is (3, 3, 3).
  controller().lookAt({3, kEye + 3, 3});
  Vec3 forward = controller().viewRotation() * Vec3{0, 0, 1};
  Vec3 want = Vec3{3, 3, 3}.normalized();
  EXPECT_NEAR((forward - want).magnitude(), 0, 1e-3f);
}

TEST_F(FpsTest, ASwitchedOffMoverHoldsThePlayerStill) {
  startWorld();
  component<CharacterMover>("/Player")->setEnabled(false);
  Input::setAxis("Vertical", 1);
  runFrames(30);
  EXPECT_NEAR(find("/Player")->position().z, 0, 1e-4f);
}

}  // namespace
}  // namespace dl::test
