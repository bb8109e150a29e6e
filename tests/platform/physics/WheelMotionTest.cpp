/*
 * Checks that wheel models roll and steer with the car, and that engine and tyre sounds follow its
 * speed. The rotation and pitch formulas are tested alone with plain numbers; the fixture then
 * puts front and rear wheel objects on a driving car and compares their local rotations with the
 * distance covered. Wheels are cylinders whose axle is the local y axis, laid across the car by a
 * 90 degree turn about z, so the tests follow an axle by rotating (0, 1, 0).
 */
#include "platform/physics/WheelMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleSound.h"

namespace dl::test {
namespace {

TEST(WheelRotationTest, RollingForwardTurnsTheTopOfTheWheelForwardAndSteeringTurnsItsAxle) {
  Quat upright = Quat::euler({0, 0, 90});  // the scenes' wheels: a cylinder laid on its side
  Vec3 axle = WheelMotion::wheelRotation(upright, 0, 0) * Vec3{0, 1, 0};
  EXPECT_NEAR(std::fabs(axle.x), 1, 1e-5);
  Vec3 rolled = WheelMotion::wheelRotation(Quat::identity(), 90, 0) * Vec3{0, 0, 1};
  EXPECT_NEAR(rolled.y, -1, 1e-5);  // the front of the wheel goes down as it rolls on
  Vec3 steered = WheelMotion::wheelRotation(upright, 0, 30) * Vec3{0, 1, 0};
  // A 30 degree steer swings the axle out of the x direction, leaving sin 30 = 0.5 along z and
  // nothing vertical.
  EXPECT_NEAR(std::fabs(steered.z), 0.5f, 1e-4);
  EXPECT_NEAR(steered.y, 0, 1e-5);
}

class WheelMotionTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    controller = &carOnRoad();
    car = &controller->object();
    front = &make("FrontLeft", {-0.95f, -0.1f, 1.3f}, car);
    rear = &make("RearLeft", {-0.95f, -0.1f, -1.3f}, car);
    front->setLocalRotation(Quat::euler({0, 0, 90}));
    rear->setLocalRotation(Quat::euler({0, 0, 90}));
    motion = car->addComponent<WheelMotion>();
    motion->frontWheels = {front};
    motion->rearWheels = {rear};
    motion->radius = 0.35f;
    steps(50);
  }
  Object* car = nullptr;
  Object* front = nullptr;
  Object* rear = nullptr;
  VehicleController* controller = nullptr;
  WheelMotion* motion = nullptr;
};

TEST_F(WheelMotionTest, WheelsStandStillWhileTheCarDoes) {
  Quat before = rear->localRotation();
  steps(60);
  // Follows a point on the rim, at right angles to the axle; the axle itself would look the same
  // however far the wheel had rolled.
  EXPECT_NEAR((rear->localRotation() * Vec3{1, 0, 0} - before * Vec3{1, 0, 0}).magnitude(), 0, 1e-3);
}

TEST_F(WheelMotionTest, WheelsRollOneTurnForEveryCircumferenceDriven) {
  controller->throttle = 1;
  steps(40);
  float z0 = car->position().z, roll0 = motion->rollAngle();
  steps(12);
  float driven = car->position().z - z0;
  // The roll angle may wrap at 360 between the readings. From 350 to 10 the difference is -340;
  // adding 720 gives 380, and the remainder is the true 20 degrees.
  float rolled = std::fmod(motion->rollAngle() - roll0 + 720.0f, 360.0f);
  // The circumference is about 2.2, so one unit of road is about 164 degrees. The tolerance of 20
  // degrees is about 0.12 units of road.
  float expected = std::fmod(driven / (2 * std::numbers::pi_v<float> * 0.35f) * 360.0f, 360.0f);
  EXPECT_GT(driven, 0.5f);
  EXPECT_NEAR(rolled, expected, 20.0f);
  // The axle stays across the car while the wheel rolls.
  EXPECT_NEAR(std::fabs((rear->localRotation() * Vec3{0, 1, 0}).x), 1, 1e-3);
}

TEST_F(WheelMotionTest, OnlyTheFrontWheelsSteer) {
  controller->steer = 1;
  steps(2);
  Vec3 frontAxle = front->localRotation() * Vec3{0, 1, 0};
  Vec3 rearAxle = rear->localRotation() * Vec3{0, 1, 0};
  // Recovers the steering angle from the axle's z part, as in 0.5 for 30 degrees; the absolute
  // value makes the side irrelevant.
  float steered = std::asin(std::fabs(frontAxle.z)) / kDegToRad;
  EXPECT_NEAR(steered, controller->maxSteerAngle, 0.5f);
  EXPECT_NEAR(rearAxle.z, 0, 1e-3);
}

struct PitchCase {
  float speed, throttle, pitch;
};

class EnginePitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(EnginePitchTest, EnginePitchFollowsTheSpeedEitherWay) {
  VehicleSound sound;  // idle 0.7, top 2.2 at top speed, +0.15 at full throttle
  EXPECT_NEAR(sound.enginePitch(GetParam().speed, 30, GetParam().throttle), GetParam().pitch, 1e-4);
}

// Half of the top speed 30 gives 0.7 + 0.5 * 1.5 = 1.45, in reverse as well. Speed 45 stays at the
// top pitch of 2.2, and full throttle adds 0.15 in either direction, so 30 with throttle -1 gives
// 2.35.
INSTANTIATE_TEST_SUITE_P(Speeds, EnginePitchTest,
                         ::testing::Values(PitchCase{0, 0, 0.7f}, PitchCase{15, 0, 1.45f}, PitchCase{30, 0, 2.2f},
                                           PitchCase{45, 0, 2.2f}, PitchCase{-15, 0, 1.45f},
                                           PitchCase{0, 1, 0.85f}, PitchCase{30, -1, 2.35f}));

TEST_F(WheelMotionTest, TheEngineRisesAndTheTyresSwellAsTheCarSpeedsUp) {
  Object& engineObject = make("Engine", {0, 0, 1.5f}, car);
  Object& tyreObject = make("Tyres", {0, -0.4f, 0}, car);
  auto* engineSource = engineObject.addComponent<AudioSource>();
  auto* tyreSource = tyreObject.addComponent<AudioSource>();
  auto* sound = car->addComponent<VehicleSound>();
  sound->engine = engineSource;
  sound->tyres = tyreSource;
  steps(2);
  // Read from the source after stepping, so it is the pitch really applied and the later rise is
  // measured against it.
  float idle = engineSource->pitch;
  EXPECT_NEAR(idle, sound->idlePitch, 0.05f);
  EXPECT_NEAR(tyreSource->volume, 0, 0.02f);
  controller->throttle = 1;
  steps(120);
  EXPECT_GT(engineSource->pitch, idle + 0.3f);
  EXPECT_FLOAT_EQ(engineSource->volume, 1);
  EXPECT_GT(tyreSource->volume, 0.2f);
}

}  // namespace
}  // namespace dl::test
