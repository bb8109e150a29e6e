/*
 * Checks what the use action reaches and what the reticle reports for the same aim. A test turns
 * the view to an object, triggers the action, and compares the messages recorded by the probes.
 * The object hit by the ray must carry the tag and be within reach; the receiver may be that
 * object or an ancestor. Sitting in the car blocks the action, whether the host or the controller
 * says so.
 */
#include <gtest/gtest.h>

#include "platform/fps/FpsFixture.h"

namespace dl::test {
namespace {

// Around the player at eye height: what the use action may and may not reach.
std::string useWorld() {
  // The targets stand in different directions from the player, so none hides another. Door and
  // Plate have no position of their own and sit at their parents' places.
  return probedBox("Crate", "Usable", "[0, 1.8, 3]") + "," +
         R"({"name": "Car", "position": [3, 1.8, 0], "components": [{"type": "FpsProbe"}],)" +
         R"( "children": [{"name": "Door", "tag": "Usable", "components": [{"type": "BoxCollider"}]}]},)" +
         R"({"name": "Sign", "tag": "Usable", "position": [-3, 1.8, 0], "components": [{"type": "FpsProbe"}],)" +
         R"( "children": [{"name": "Plate", "components": [{"type": "BoxCollider"}]}]},)" +
         probedBox("Rock", "Untagged", "[0, 1.8, -3]") + "," + probedBox("FarCrate", "Usable", "[4, 1.8, 3]") + ",";
}

// `calls` lists the expected messages in order; an empty list means the action must reach nobody.
struct UseCase {
  const char* name;
  const char* aimAt;
  std::vector<std::string> calls;
};

class UseActionTest : public FpsTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(UseActionTest, ReachesOnlyUsableObjectsAndTheirAncestors) {
  startWorld(useWorld());
  controller().lookAt(find(GetParam().aimAt)->position());
  controller().use();
  EXPECT_EQ(recordedCalls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UseActionTest,
    ::testing::Values(
        UseCase{"TaggedObject", "/Crate", {"Crate:PickUpItem(Player)", "Crate:ActivateObject(Player)"}},
        // The receiver sits on the parent of the tagged collider.
        UseCase{"ReceiverOnTheParent", "/Car/Door", {"Car:PickUpItem(Player)", "Car:ActivateObject(Player)"}},
        // The tag counts on the object hit, not on its parent.
        UseCase{"TaggedParentOfTheCollider", "/Sign", {}},
        UseCase{"UntaggedObject", "/Rock", {}},
        // 5 m away, beyond the reach of 4 m.
        UseCase{"OutOfReach", "/FarCrate", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FpsTest, UseDoesNothingWhileThePlayerSitsInTheCar) {
  startWorld(useWorld());
  controller().lookAt(find("/Crate")->position());
  host.inCar = true;
  controller().use();
  // The host's flag is cleared before the controller's is set, so that each is tested on its own.
  host.inCar = false;
  controller().setInCar(true);
  controller().use();
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(FpsTest, ATargetThatLosesItsTagIsNoLongerUsed) {
  startWorld(useWorld());
  controller().lookAt(find("/Crate")->position());
  // The tag changes after the aim with no frame in between, so the action has to go by the tag as
  // it is at the call.
  find("/Crate")->tag = "Untagged";
  controller().use();
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(FpsTest, ReticleShowsTheHandOverUsableObjectsAndTellsTheHook) {
  std::vector<ReticleState> seen;
  // The hook is set before the world starts and stores each state; `seen.back()` is then the one
  // from the latest frame.
  FirstPersonController::setReticleHook([&](const ReticleState& s) { seen.push_back(s); });
  startWorld(useWorld());

  controller().lookAt(find("/Crate")->position());
  runFrames(1);
  EXPECT_EQ(seen.back().usableTarget, find("/Crate"));
  EXPECT_EQ(seen.back().rayHit, find("/Crate"));
  EXPECT_EQ(controller().reticleMode(), ReticleMode::Hand);
  EXPECT_EQ(controller().reticleColor(), controller().pickupColor);

  controller().lookAt(find("/Rock")->position());
  runFrames(1);
  EXPECT_EQ(seen.back().usableTarget, nullptr);
  // An untagged object is still reported as hit, just not as usable.
  EXPECT_EQ(seen.back().rayHit, find("/Rock"));
  EXPECT_EQ(controller().reticleMode(), ReticleMode::Aim);

  controller().lookAt(find("/Crate")->position());
  controller().setInCar(true);
  runFrames(1);
  EXPECT_TRUE(seen.back().inCar);
  // The view points at the crate again, but in the car neither a hit nor a target is reported.
  EXPECT_EQ(seen.back().usableTarget, nullptr);
  EXPECT_EQ(seen.back().rayHit, nullptr);
  EXPECT_EQ(controller().reticleMode(), ReticleMode::Aim);
}

}  // namespace
}  // namespace dl::test
