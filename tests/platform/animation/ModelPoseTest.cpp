#include "platform/animation/ModelPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/EngineFixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;

fs::path shipped(const std::string& relative) { return fs::path(DUSTLINE_ASSETS_DIR) / relative; }

// Degrees the rotation turns about the given axis, for a rotation about that axis alone.
float turnAbout(const Quat& q, Vec3 axis) {
  Vec3 across = std::fabs(axis.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Vec3 moved = q * across;
  Vec3 side = axis.cross(across);
  return std::atan2(moved.dot(side), moved.dot(across)) / kDegToRad;
}

class AnimalModelTest : public ::testing::TestWithParam<const char*> {};

// The animal's template lists the clips its behaviour plays with their lengths;
// its model must carry the same clips, as long, moving the joints it has.
TEST_P(AnimalModelTest, TheModelCarriesEveryClipOfTheTemplateAtItsLength) {
  std::string animal = GetParam();
  std::string lower = animal == std::string("Deer") ? "deer" : "lion";
  Model model = Model::load(lower, shipped("models/" + lower + ".glb"));
  nlohmann::json templ = nlohmann::json::parse(std::ifstream(shipped("resources/" + animal + ".json")));
  int checked = 0;
  for (auto& component : templ["object"]["components"]) {
    if (component["type"] != "ClipPlayer") continue;
    EXPECT_EQ(component["model"], lower);
    for (auto& clip : component["clips"]) {
      const ModelAnimation* a = model.animation(clip["name"].get<std::string>());
      ASSERT_NE(a, nullptr) << clip["name"];
      EXPECT_NEAR(a->duration, clip["length"].get<float>(), 0.01f) << clip["name"];
      ++checked;
    }
  }
  EXPECT_EQ(checked, 4);
  for (const char* joint : {"Hips", "LegFL", "LegFR", "LegBL", "LegBR", "Neck", "Head", "Tail"})
    EXPECT_GE(model.node(joint), 0) << joint;
}

INSTANTIATE_TEST_SUITE_P(Animals, AnimalModelTest, ::testing::Values("Deer", "Lion"));

// A deer's joints as objects, and the shipped model's clips on them.
class ModelPoseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::create_directories(assets.root() / "models");
    for (const char* f : {"models/deer.glb", "models/car_door.glb"})
      fs::copy_file(shipped(f), assets.root() / f, fs::copy_options::overwrite_existing);
  }
};

TEST_F(ModelPoseTest, AClipMovesTheJointsNamedAsTheModelsNodesFromWhereTheSceneSetThem) {
  startEngine(R"({"objects": [{"name": "Deer", "components": [
      {"type": "ClipPlayer", "model": "deer",
       "clips": [{"name": "Walk", "length": 1, "loop": true}, {"name": "Death", "length": 1.5}]}],
    "children": [{"name": "Hips", "position": [0, 0.62, 0], "children": [
      {"name": "LegFL", "position": [-0.165, 0.126, 0.51]}, {"name": "LegFR", "position": [0.165, 0.126, 0.51]},
      {"name": "Other", "position": [1, 2, 3], "rotation": [10, 0, 0]}]}]}]})");
  auto* player = component<ClipPlayer>("/Deer");
  Object* fl = find("/Deer/Hips/LegFL");
  Object* fr = find("/Deer/Hips/LegFR");
  Object* hips = find("/Deer/Hips");
  Quat other = find("/Deer/Hips/Other")->localRotation();
  player->play("Walk");
  runFrames(3);  // a twentieth of a stride in: the legs are swung apart
  float front = turnAbout(fl->localRotation(), {1, 0, 0});
  EXPECT_GT(std::fabs(front), 15);
  EXPECT_NEAR(turnAbout(fr->localRotation(), {1, 0, 0}), -front, 1);  // the other pair the other way
  runFrames(27);  // half a stride: the swing has crossed over
  EXPECT_LT(front * turnAbout(fl->localRotation(), {1, 0, 0}), 0);
  EXPECT_NEAR((fl->localPosition() - Vec3{-0.165f, 0.126f, 0.51f}).magnitude(), 0, 1e-4);
  EXPECT_EQ(find("/Deer/Hips/Other")->localRotation(), other);  // no node of the model: left alone

  player->play("Death");
  runFrames(120);  // two seconds: the clip has ended and holds its last pose
  EXPECT_GT(std::fabs(turnAbout(hips->localRotation(), {0, 0, 1})), 80);  // lying on its side
  EXPECT_LT(hips->localPosition().y, 0.4f);
  EXPECT_FALSE(player->isPlaying());
}

// Records the door's completion events with the state time they came at.
class DoorProbe : public Component {
 public:
  void AnimationCompleteEvent() {
    auto* anim = object().getComponent<Animator>();
    record("complete " + anim->currentState() + " at " + std::to_string(static_cast<int>(std::lround(anim->stateTime() * 100))));
  }
};

DL_COMPONENT(DoorProbe) { cls.op("AnimationCompleteEvent", &DoorProbe::AnimationCompleteEvent); }

TEST_F(ModelPoseTest, AClipOnTheObjectsOwnModelMovesItsDrawnNodesAndLeavesItsWalkAlone) {
  startEngine(R"({"objects": [{"name": "Deer", "rotation": [0, 40, 0], "components": [
      {"type": "MeshRenderer", "model": "deer"},
      {"type": "ClipPlayer", "model": "deer",
       "clips": [{"name": "Walk", "length": 1, "loop": true}, {"name": "Eating", "length": 2.4, "loop": true}]}]}]})");
  auto* drawn = component<MeshRenderer>("/Deer");
  auto* player = component<ClipPlayer>("/Deer");
  Quat heading = find("/Deer")->localRotation();
  player->play("Walk");
  runFrames(3);
  float swing = turnAbout(drawn->nodeTransform("LegFL").rotation, {1, 0, 0});
  EXPECT_GT(std::fabs(swing), 15);
  EXPECT_EQ(find("/Deer")->localRotation(), heading);
  player->play("Eating");
  runFrames(30);  // grazing moves the neck; the legs stand at rest again
  EXPECT_NEAR(turnAbout(drawn->nodeTransform("LegFL").rotation, {1, 0, 0}), 0, 1e-3);
  EXPECT_GT(std::fabs(turnAbout(drawn->nodeTransform("Neck").rotation, {1, 0, 0})), 20);
}

TEST_F(ModelPoseTest, ACarDoorSwingsOutAboutItsHingeAndReportsTheEndOfItsClip) {
  startEngine(R"({"objects": [{"name": "Car", "children": [{"name": "DoorLeft", "position": [-0.93, 0.3, 0.1],
    "components": [{"type": "DoorProbe"}, {"type": "Animator", "model": "car_door", "states": [
      {"name": "Closed"},
      {"name": "Opening", "clip": "OpenLeft", "length": 3, "when": {"open": true},
       "events": [{"time": 3, "operation": "AnimationCompleteEvent"}]},
      {"name": "Closing", "clip": "CloseLeft", "when": {"close": true},
       "events": [{"time": 0.5, "operation": "AnimationCompleteEvent"}]}]}]}]}]})");
  Object* door = find("/Car/DoorLeft");
  auto* anim = component<Animator>("/Car/DoorLeft");
  runFrames(1);
  anim->setBool("open", true);
  runFrames(20);
  EXPECT_TRUE(recordedCalls().empty());
  runFrames(12);  // the clip is half a second long, whatever the scene says
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"complete Opening at 50"}));
  Vec3 hinge = door->transformPoint({0, 0, 0.55f});
  Vec3 back = door->transformPoint({0, 0, -0.55f});
  EXPECT_NEAR((hinge - Vec3{-0.93f, 0.3f, 0.65f}).magnitude(), 0, 1e-3);  // the front edge stays put
  EXPECT_LT(back.x, -1.5f);                                               // the back edge swings out
  anim->setBool("open", false);
  anim->setBool("close", true);
  runFrames(40);
  EXPECT_NEAR((door->localPosition() - Vec3{-0.93f, 0.3f, 0.1f}).magnitude(), 0, 1e-3);
  EXPECT_NEAR(std::fabs(turnAbout(door->localRotation(), {0, 1, 0})), 0, 0.1f);
}

}  // namespace
}  // namespace dl::test
