#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/fps/FpsFixture.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl::test {
namespace {

// The player's field: walkable ground, and a wall 12 m long across the straight
// way to the crate (solid for the player, carved from the mesh). The shed is a
// solid box with a crate shut inside, out of every walk's reach; the post stands
// some 90 m away, 18 s at the player's 5 m/s.
constexpr const char* kField = R"(
  {"name": "Walkable", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [200, 1, 200]}]},
  {"name": "Wall", "position": [5, 1, 0], "components": [
    {"type": "BoxCollider", "size": [1, 2, 12]}, {"type": "NavWalkable", "size": [1, 2, 12], "isObstacle": true}]},
  {"name": "Crate", "tag": "Usable", "position": [10, 0.5, 0], "components": [
    {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "FpsProbe"}]},
  {"name": "Shed", "position": [-20, 1.5, 0], "components": [
    {"type": "NavWalkable", "size": [8, 3, 8], "isObstacle": true}]},
  {"name": "ShutCrate", "position": [-20, 0.5, 0]},
  {"name": "FarPost", "position": [0, 0.5, -90]},)";

class WalkToCommandTest : public FpsTest {
 protected:
  void SetUp() override {
    FpsTest::SetUp();
    const int index = assets.sceneCount();
    assets.addScene("field.json", fpsScene(kField));
    startEngine();
    engine().system<NavigationSystem>().cacheDir.clear();
    engine().loadSceneNow(engine().sceneFile(index), index);
    runFrames(1);
  }

  int play(const std::string& script) {
    ScenarioRunner runner(engine(), out);
    return runner.runText(script, "walk.scn");
  }

  Vec3 player() { return find("/Player")->position(); }

  std::ostringstream out;
};

TEST_F(WalkToCommandTest, WalksAroundTheWallAtWalkingSpeedAndUsesWhatItReached) {
  const double before = engine().time();
  ASSERT_EQ(play("walk-to /Crate\naim /Crate\nuse\n"), 0) << out.str();
  const double took = engine().time() - before;
  // Round the wall's end (6 m off the straight line) and on to the crate's side.
  const Vec3 at = player();
  EXPECT_GT(at.x, 10 - 0.5f - 0.65f) << "beside the crate, past the wall";
  EXPECT_LT(at.x, 10.0f);
  EXPECT_LT(std::abs(at.z), 0.5f + 0.65f);
  const double straightLine = 9.5 / 5.0;
  EXPECT_GT(took, straightLine * 1.3) << "the walk went round, at 5 m/s";
  EXPECT_LT(took, straightLine * 2.5);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Crate:PickUpItem(Player)", "Crate:ActivateObject(Player)"}));
  // The axes were let go on arrival: the player stands still.
  runFrames(30);
  EXPECT_LT(Vec3::distance(player(), at), 0.01f);
}

TEST_F(WalkToCommandTest, FailsWhenItCannotArriveInTime) {
  struct Case {
    const char* script;
    const char* says;
  };
  for (const Case& c : {Case{"walk-to /Crate 1", "to reach /Crate within 1 s"},
                        Case{"set /Player.walkSpeed 2\nwalk-to /FarPost", "to reach /FarPost within 30 s"},
                        Case{"walk-to /ShutCrate 60", "a walk over the navigation mesh to /ShutCrate"}}) {
    out.str("");
    EXPECT_EQ(play(c.script), 1) << c.script;
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
  }
  // At 2 m/s the 90 m or so take 45 s.
  EXPECT_EQ(play("walk-to /FarPost 60"), 0) << out.str();
  EXPECT_LT(std::hypot(player().x, player().z + 90), 0.7f);
}

TEST_F(WalkToCommandTest, MalformedLinesAreErrors) {
  for (const char* line : {"walk-to", "walk-to /Nowhere", "walk-to /Crate soon", "walk-to /Crate 0",
                           "walk-to /Crate 5 6"})
    EXPECT_EQ(play(line), 2) << line;
}

}  // namespace
}  // namespace dl::test
