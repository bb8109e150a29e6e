/*
 * Runs scenario scripts against a first-person world and checks the return code, the calls
 * recorded by probes and where the player ends up. The fixture sets up a crate and a deer on
 * opposite sides of the player, and a last test steers a car in a scene of its own.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/fps/FpsFixture.h"
#include "platform/physics/VehicleController.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl::test {
namespace {

class FirstPersonCommandsTest : public FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    // The deer's object stands on the ground; its body is up at eye height.
    startWorld(probedBox("Crate", "Usable", "[3, 1.8, 0]") + "," +
               R"({"name": "Deer", "position": [-2, 0, 0], "components": [
                   {"type": "BoxCollider", "center": [0, 1.8, 0]}, {"type": "FpsProbe"}]},)");
  }

  // Each call gets a fresh runner on the same engine, so the world keeps its state between scripts
  // while the output gathers in out.
  int play(const std::string& script) {
    ScenarioRunner runner(engine(), out);
    return runner.runText(script, "fps.scn");
  }

  std::ostringstream out;
};

TEST_F(FirstPersonCommandsTest, AScriptWalksUsesAimsAndFires) {
  EXPECT_EQ(play(R"(
input Vertical 1
frames 30
input Vertical 0
expect-position /Player 0 1 2.5 0.25
teleport /Player 0 1.02 0
frame
expect-position /Player 0 1 0 0.05
aim /Crate
use
select-weapon 1
frames 2
aim /Deer
fire
button Jump down
frames 10
button Jump up
)"),
            0)
      << out.str();
  // The first two calls come from use and the other two from fire, so the order also proves that
  // aim turned from the crate to the deer.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Crate:PickUpItem(Player)", "Crate:ActivateObject(Player)",
                                                       "Deer:HitItemWithTool", "Deer:KillAnimal"}));
  // The player stands at height 1, so being above 1.5 after 10 frames shows that the jump took
  // hold.
  EXPECT_GT(find("/Player")->position().y, 1.5f);
}

TEST_F(FirstPersonCommandsTest, MalformedCommandsAreErrors) {
  // This world has no car to throttle.
  for (const char* line : {"button Jump sideways", "aim /Nowhere", "input Vertical", "select-weapon one",
                           "teleport /Player 1 2", "throttle 1"})
    EXPECT_EQ(play(line), 2) << line;
}

// The inactive car is listed first, so taking simply the first one found would fail. No frame runs
// in between: the commands set the fields directly.
TEST_F(EngineTest, ThrottleAndSteerReachTheActiveCar) {
  startEngine(R"({"objects": [
    {"name": "Parked", "active": false, "components": [{"type": "Rigidbody"}, {"type": "VehicleController"}]},
    {"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "VehicleController"}]}]})");
  std::ostringstream out;
  ScenarioRunner runner(engine(), out);
  ASSERT_EQ(runner.runText("throttle 0.5\nsteer -1\n", "car.scn"), 0) << out.str();
  EXPECT_FLOAT_EQ(component<VehicleController>("/Car")->throttle, 0.5f);
  EXPECT_FLOAT_EQ(component<VehicleController>("/Car")->steer, -1);
  EXPECT_FLOAT_EQ(component<VehicleController>("/Parked")->throttle, 0);
}

}  // namespace
}  // namespace dl::test
