/*
 * Drives a car on a straight road through the controller's throttle, brake and steer fields and
 * checks speed, place and tilt after a number of steps. SetUp lets the car settle on its wheels
 * first, so that the drop onto the road does not disturb the measurements. Inputs keep their value
 * until a test changes them, which is why one assignment is enough for hundreds of steps. Forward
 * is +z and steering right leads towards +x.
 */
#include "platform/physics/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsFixture.h"

namespace dl::test {
namespace {

class VehicleControllerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    controller = &carOnRoad();
    car = &controller->object();
    steps(50);
  }
  // The height of the car's own up axis: 1 when level, 0 when lying on its side. A limit of 0.99
  // allows about 8 degrees of tilt.
  float upright() const { return (car->rotation() * Vec3{0, 1, 0}).y; }
  Object* car = nullptr;
  VehicleController* controller = nullptr;
};

TEST_F(VehicleControllerTest, StandsStillOnItsWheelsWithoutInput) {
  float z = car->position().z;
  steps(100);
  EXPECT_NEAR(car->position().z, z, 0.01f);
  EXPECT_GT(car->position().y, 0.9f);
  EXPECT_GT(upright(), 0.999f);
}

TEST_F(VehicleControllerTest, AcceleratesUnderThrottleAndStopsOnTheBrake) {
  controller->throttle = 1;
  steps(250);
  float fast = controller->speed();
  EXPECT_GT(fast, 10);
  EXPECT_LE(fast, controller->maxSpeed + 0.5f);
  EXPECT_GT(car->position().z, -390);
  controller->throttle = 0;
  controller->brake = 1;
  steps(200);
  EXPECT_NEAR(controller->speed(), 0, 0.05f);
  EXPECT_GT(upright(), 0.99f);
  EXPECT_NEAR(car->position().x, 0, 0.1f);
  EXPECT_EQ(controller->throttle, 0);
}

TEST_F(VehicleControllerTest, CoastsToAHaltWithoutThrottle) {
  controller->throttle = 1;
  steps(100);
  controller->throttle = 0;
  float before = controller->speed();
  steps(50);
  EXPECT_LT(controller->speed(), before);
  EXPECT_GT(controller->speed(), 0);
}

TEST_F(VehicleControllerTest, ReversesAndSteersRight) {
  controller->throttle = -1;
  steps(100);
  EXPECT_LT(controller->speed(), -2);
  controller->throttle = 1;
  controller->steer = 1;
  steps(150);
  EXPECT_GT(car->position().x, 1);
  EXPECT_GT(upright(), 0.99f);
}

TEST_F(VehicleControllerTest, TopSpeedCapsTheEngine) {
  controller->maxSpeed = 5;
  controller->throttle = 1;
  steps(400);
  EXPECT_NEAR(controller->speed(), 5, 0.5f);
}

TEST_F(VehicleControllerTest, DrivesOnlyWhileItsObjectIsActive) {
  controller->throttle = 1;
  car->setActive(false);
  Vec3 parked = car->position();
  steps(100);
  EXPECT_EQ(car->position(), parked);
  EXPECT_EQ(controller->speed(), 0);
  // Moved while inactive, so the body has to take up this place when it wakes. The throttle is
  // still 1 and drives it on from there.
  car->setPosition({5, 1.2f, -300});
  car->setActive(true);
  steps(100);
  EXPECT_NEAR(car->position().x, 5, 0.1f);
  EXPECT_GT(car->position().z, -300);
}

// Angle between where the car points and where it travels, ignoring vertical motion. Heading +z
// with velocity (1, 0, 1) gives 45 degrees. The clamp matters because rounding can push the dot
// product just past 1, where acos returns NaN.
float slipDegrees(const Object& car, Vec3 velocity) {
  Vec3 heading = car.rotation() * Vec3{0, 0, 1};
  Vec3 flat{velocity.x, 0, velocity.z};
  return std::acos(std::clamp(heading.dot(flat.normalized()), -1.0f, 1.0f)) * kRadToDeg;
}

// At full throttle near top speed a small steer turns the car gently: the rear
// tyres keep their grip and the car never slides sideways.
TEST_F(VehicleControllerTest, SmallSteeringAtFullThrottleNeverSpinsTheCar) {
  controller->maxMotorForce = 6000;
  controller->throttle = 1;
  steps(400);
  // Stops the test here if the car is too slow, since a low slip angle would then prove nothing.
  ASSERT_GT(controller->speed(), 25);
  controller->steer = 0.1f;
  float worst = 0;
  Vec3 last = car->position();
  for (int i = 0; i < 50; ++i) {
    steps(1);
    // Velocity is taken from the distance covered in one step, so it shows the path actually
    // driven.
    worst = std::max(worst, slipDegrees(*car, (car->position() - last) / kStep));
    last = car->position();
  }
  EXPECT_LT(worst, 3.0f);
  EXPECT_GT(upright(), 0.99f);
}

}  // namespace
}  // namespace dl::test
