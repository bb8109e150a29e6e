#include <gtest/gtest.h>

#include "platform/fps/FpsFixture.h"
#include "platform/kits/Highlight.h"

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

// Along one line of sight: a thing in front (a fill cap, or a wall) and a car part's
// place behind it, glowing or not.
std::string lineOfSight(const std::string& frontTag, bool placeGlows) {
  return probedBox("Front", frontTag, "[1.2, 1.8, -1.2]", "[0.4, 0.4, 0.4]") + "," +
         R"({"name": "Place", "tag": "Usable", "position": [2.2, 1.8, -2.2], "components": [)" +
         R"({"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}, {"type": "FpsProbe"},)" +
         R"( {"type": "Highlight", "isOn": )" + (placeGlows ? "true" : "false") + "}]},";
}

struct LineOfSightCase {
  const char* name;
  const char* frontTag;
  bool placeGlows;
  std::vector<std::string> calls;
};

class LineOfSightTest : public FpsTest, public ::testing::WithParamInterface<LineOfSightCase> {};

TEST_P(LineOfSightTest, AGlowingPlaceWinsOnlyOverUsableThingsInFrontOfIt) {
  startWorld(lineOfSight(GetParam().frontTag, GetParam().placeGlows));
  controller().lookAt(find("/Place")->position());
  controller().use();
  EXPECT_EQ(recordedCalls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineOfSightTest,
    ::testing::Values(
        LineOfSightCase{"GlowingPlaceBehindACap", "Usable", true, {"Place:PickUpItem(Player)", "Place:ActivateObject(Player)"}},
        LineOfSightCase{"DarkPlaceBehindACap", "Usable", false, {"Front:PickUpItem(Player)", "Front:ActivateObject(Player)"}},
        // The glow is the promise: the car's body in front of a glowing place does not hide it.
        LineOfSightCase{"GlowingPlaceBehindTheBody", "Untagged", true, {"Place:PickUpItem(Player)", "Place:ActivateObject(Player)"}},
        LineOfSightCase{"DarkPlaceBehindTheBody", "Untagged", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A glowing place 3 m ahead, 1 m wide, with the car's body over its near left part and
// a fill cap (usable, dark) on the body's front; to the right a glowing cap inside the
// fitted battery's box. The cross-hair is turned to points on the outlines.
std::string glowsWithThingsInFront() {
  return R"({"name": "Place", "tag": "Usable", "position": [0, 1.8, 3], "components": [)"
         R"({"type": "BoxCollider", "size": [1, 0.2, 1]}, {"type": "FpsProbe"}, {"type": "Highlight"}]},)" +
         probedBox("Body", "Untagged", "[-0.3, 1.8, 2.6]", "[0.4, 0.6, 0.4]") + "," +
         probedBox("Cap", "Usable", "[-0.2, 1.8, 2.3]", "[0.1, 0.4, 0.2]") + "," +
         probedBox("Battery", "Untagged", "[1.5, 1.8, 2.5]", "[0.4, 0.4, 0.4]") + "," +
         R"({"name": "GlowingCap", "tag": "Usable", "position": [1.5, 1.8, 2.5], "components": [)"
         R"({"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "FpsProbe"}, {"type": "Highlight"}]},)";
}

struct OutlineAimCase {
  const char* name;
  Vec3 aimAt;
  const char* target;
};

class OutlineAimTest : public FpsTest, public ::testing::WithParamInterface<OutlineAimCase> {};

TEST_P(OutlineAimTest, TheCrossHairOnAGlowsOutlineAimsAtItsPlace) {
  std::vector<ReticleState> seen;
  FirstPersonController::setReticleHook([&](const ReticleState& s) { seen.push_back(s); });
  startWorld(glowsWithThingsInFront());
  controller().lookAt(GetParam().aimAt);
  runFrames(1);
  EXPECT_EQ(seen.back().usableTarget, find(GetParam().target));
  controller().use();
  std::string target = std::string(GetParam().target).substr(1);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{target + ":PickUpItem(Player)", target + ":ActivateObject(Player)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineAimTest,
    ::testing::Values(
        OutlineAimCase{"Middle", {0, 1.8f, 3}, "/Place"},
        // On the pulsing line of the near top edge: the ray passes just over the box.
        OutlineAimCase{"OnTheEdgeLine", {0, 1.905f, 2.5f}, "/Place"},
        OutlineAimCase{"BodyInFront", {-0.45f, 1.8f, 2.6f}, "/Place"},
        // The dark cap on the body is in front: before, the use went to it.
        OutlineAimCase{"CapInFront", {-0.2f, 1.8f, 2.3f}, "/Place"},
        OutlineAimCase{"GlowingCapInsideTheBattery", {1.5f, 1.8f, 2.5f}, "/GlowingCap"},
        // Above the outline the cap is its own target.
        OutlineAimCase{"CapAboveTheOutline", {-0.2f, 1.98f, 2.3f}, "/Cap"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FpsTest, AGlowBeyondReachOrSwitchedOffIsAimedAtNoMoreThroughThingsInFront) {
  startWorld(glowsWithThingsInFront() + probedBox("Post", "Usable", "[0, 1.8, -2]", "[0.3, 0.3, 0.3]") + "," +
             R"({"name": "Far", "tag": "Usable", "position": [0, 1.8, -6], "components": [)"
             R"({"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "FpsProbe"}, {"type": "Highlight"}]},)");
  controller().lookAt({0, 1.8f, -6});  // 5.5 m off, beyond reach, behind the post
  controller().use();
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Post:PickUpItem(Player)", "Post:ActivateObject(Player)"}));
  component<Highlight>("/Place")->SwitchOff();
  controller().lookAt({-0.2f, 1.8f, 2.3f});
  controller().use();
  EXPECT_EQ(recordedCalls().back(), "Cap:ActivateObject(Player)");
}

TEST_F(FpsTest, AGlowBeyondReachIsNamedAsOutOfReachOnItsOutline) {
  std::vector<ReticleState> seen;
  FirstPersonController::setReticleHook([&](const ReticleState& s) { seen.push_back(s); });
  startWorld(glowsWithThingsInFront());
  controller().teleport({0, 1.02f, -3});
  runFrames(1);
  controller().lookAt({-0.45f, 1.8f, 2.6f});  // through the body, 5.5 m from the place
  runFrames(1);
  EXPECT_EQ(seen.back().usableTarget, nullptr);
  EXPECT_EQ(seen.back().outOfReach, find("/Place"));
  controller().use();
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(FpsTest, AUsableThingBeyondReachIsNotedAndAUseAtItAnsweredForAMoment) {
  std::vector<ReticleState> seen;
  FirstPersonController::setReticleHook([&](const ReticleState& s) { seen.push_back(s); });
  startWorld(useWorld() + probedBox("VeryFarCrate", "Usable", "[-10, 1.8, 10]") + ",");

  controller().lookAt(find("/FarCrate")->position());
  runFrames(1);
  EXPECT_EQ(seen.back().usableTarget, nullptr);
  EXPECT_EQ(seen.back().outOfReach, find("/FarCrate"));
  EXPECT_FALSE(seen.back().useTooFar);
  controller().use();
  EXPECT_TRUE(recordedCalls().empty());
  runFrames(1);
  EXPECT_TRUE(seen.back().useTooFar);
  runFrames(100);  // 1.67 s at the fixture's step
  EXPECT_FALSE(seen.back().useTooFar);

  // In reach it is the target, not out of reach; beyond the naming distance it is neither.
  controller().lookAt(find("/Crate")->position());
  runFrames(1);
  EXPECT_EQ(seen.back().outOfReach, nullptr);
  controller().lookAt(find("/VeryFarCrate")->position());
  runFrames(1);
  EXPECT_EQ(seen.back().outOfReach, nullptr);
  EXPECT_EQ(seen.back().rayHit, nullptr);
}

}  // namespace
}  // namespace dl::test
