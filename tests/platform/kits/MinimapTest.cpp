/*
 * Checks that the map camera hangs a fixed height above whichever object the map follows, the
 * player or the car. The followed object is chosen by a call or by a message of the same name, and
 * the camera moves when the next frame runs.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/kits/Minimap.h"

namespace dl::test {
namespace {

// With a height of 50 the camera belongs at y 260 over the player at 210, and at 259 over the car
// at 209.
constexpr const char* kMapScene = R"({"objects": [
  {"name": "Player", "position": [1, 210, 2]},
  {"name": "Car", "position": [10, 209, 20]},
  {"name": "MapCamera"},
  {"name": "Map", "components": [
    {"type": "Minimap", "player": "/Player", "car": "/Car", "mapCamera": "/MapCamera", "height": 50}]}]})";

class MinimapTest : public EngineTest {
 protected:
  Minimap& map() { return *component<Minimap>("/Map"); }
  Vec3 camera() { return find("/MapCamera")->position(); }
};

TEST_F(MinimapTest, FollowsThePlayerOnFootUntilSwitchedToTheCarAndBack) {
  startEngine(kMapScene);
  runFrames(1);
  EXPECT_FALSE(map().followingCar());
  EXPECT_EQ(map().followTarget(), find("/Player"));
  EXPECT_EQ(camera(), (Vec3{1, 260, 2}));

  find("/Map")->sendMessage("SetFollowCar", true);
  runFrames(1);
  EXPECT_TRUE(map().followingCar());
  EXPECT_EQ(camera(), (Vec3{10, 259, 20}));

  find("/Car")->setPosition({30, 209, 40});
  runFrames(1);
  EXPECT_EQ(camera(), (Vec3{30, 259, 40}));

  map().SetFollowCar(false);
  runFrames(1);
  EXPECT_EQ(camera(), (Vec3{1, 260, 2}));
}

TEST_F(MinimapTest, AGoneTargetLeavesTheCameraWhereItWas) {
  startEngine(kMapScene);
  map().SetFollowCar(true);
  runFrames(1);
  engine().destroy(find("/Car"));
  // With the car destroyed there is no target, and the camera keeps its last place instead of
  // going back to the player.
  runFrames(2);
  EXPECT_EQ(map().followTarget(), nullptr);
  EXPECT_EQ(camera(), (Vec3{10, 259, 20}));
}

}  // namespace
}  // namespace dl::test
