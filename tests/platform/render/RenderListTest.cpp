/*
 * Gathers one small yard scene and checks the flat lists a renderer would draw from: shapes,
 * lights, cameras, footprints and models. The fixture gathers once in SetUp, and a test that
 * changes the scene must gather again before it looks, as the list is a snapshot. Expected places
 * are mostly taken from the objects' own transforms, so the list is held to agree with the scene.
 */
#include "platform/render/RenderList.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/render/Camera.h"

namespace dl::test {
namespace {

void expectNear(Vec3 got, Vec3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// The shed is moved, turned and scaled so that a mistake in any of the three shows up in its door:
// local (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and moved to (12,0,0). Hidden, Switched,
// Glass and Off are there to be left out, each for a different reason.
constexpr const char* kYard = R"({"objects": [
  {"name": "Shed", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
    {"name": "Door", "position": [0, 0, 1], "layer": 3,
     "components": [{"type": "MeshRenderer", "size": [2, 1, 0.5], "color": [0.5, 0.2, 0.1, 1]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
    {"name": "Switched", "components": [{"type": "MeshRenderer", "enabled": false}]},
    {"name": "Glass", "components": [{"type": "MeshRenderer", "color": [1, 1, 1, 0]}]}]},
  {"name": "Post", "components": [{"type": "MeshRenderer", "shape": "capsule", "size": [1, 3, 1]}]},
  {"name": "Lamp", "position": [0, 5, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Light", "lightType": "spot", "range": 12, "spotAngle": 40}]},
  {"name": "Off", "components": [{"type": "Light", "intensity": 0}]},
  {"name": "Weapon", "components": [{"type": "Camera", "depth": 2, "cullingMask": 8}]},
  {"name": "View", "position": [1, 2, 3], "components": [{"type": "Camera", "far": 400}]},
  {"name": "MapCamera", "components": [{"type": "Camera", "depth": 5}]},
  {"name": "Map", "components": [{"type": "Minimap", "mapCamera": "/MapCamera"}]}]})";

class RenderListTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kYard);
    list.gather(engine());
  }
  RenderList list;
};

TEST_F(RenderListTest, ShownRenderersBecomeInstancesInWorldSpace) {
  ASSERT_EQ(list.shapes.size(), 2u);  // hidden, switched off and invisible ones are left out
  const ShapeInstance& door = list.shapes[0];
  Object* doorObject = find("/Shed/Door");
  expectNear(door.centre, doorObject->position());
  // The instance's matrix includes the renderer's size, so it maps a unit shape: half a unit in x
  // is 0.5 * 2 = 1 in the door's own space, and in z 0.5 * 0.5 = 0.25.
  expectNear(door.model.transformPoint({0.5f, 0, 0}), doorObject->transformPoint({1, 0, 0}));
  expectNear(door.model.transformPoint({0, 0, 0.5f}), doorObject->transformPoint({0, 0, 0.25f}));
  EXPECT_FLOAT_EQ(door.color.g, 0.2f);
  // The size (2,1,0.5) doubled by the shed's scale is (4,2,1), whose half diagonal is about 2.29.
  // Leaving out the parent's scale would halve the radius and cull the door too early.
  float halfDiagonal = 0.5f * Vec3{4, 2, 1}.magnitude();
  EXPECT_NEAR(door.radius, halfDiagonal, 1e-4f);
}

TEST_F(RenderListTest, CapsulesKeepRoundEndsAndStretchTheirMiddle) {
  const ShapeInstance& post = list.shapes[1];
  EXPECT_EQ(post.shape, MeshShape::Capsule);
  // The height of 3 stays out of the matrix, since scaling y by it would pull the round ends into
  // ovals; the extra length travels in stretch.
  expectNear(post.model.column(1), {0, 1, 0});  // one width on every axis
  EXPECT_FLOAT_EQ(post.stretch, 1);              // 3 high = two half-width caps plus 2 between them
  // Half the diagonal of the unit cube, about 0.866, plus the stretch of 1 gives 1.866, enough to
  // enclose the lengthened capsule.
  EXPECT_NEAR(post.radius, 0.5f * std::sqrt(3.0f) + 1, 1e-4f);
}

TEST_F(RenderListTest, ShiningLightsPointAlongTheirForwardAxis) {
  ASSERT_EQ(list.lights.size(), 1u);
  const LightInstance& lamp = list.lights[0];
  EXPECT_EQ(lamp.type, LightType::Spot);
  expectNear(lamp.position, {0, 5, 0});
  // A quarter turn about x tips the forward axis from +z to straight down.
  expectNear(lamp.direction, {0, -1, 0});
  EXPECT_FLOAT_EQ(lamp.range, 12);
  EXPECT_FLOAT_EQ(lamp.spotAngle, 40);
}

TEST_F(RenderListTest, ScreenCamerasDrawLowestDepthFirstWithoutTheMapCamera) {
  // Of the scene's three cameras the one the Minimap names is left out, although its depth is the
  // highest. View sets no depth and still comes before Weapon at depth 2, despite standing later
  // in the scene.
  ASSERT_EQ(list.cameras.size(), 2u);
  expectNear(list.cameras[0].position, {1, 2, 3});
  EXPECT_FLOAT_EQ(list.cameras[0].farClip, 400);
  std::vector<std::string> names;
  for (Camera* c : RenderList::screenCameras()) names.push_back(c->object().name);
  EXPECT_EQ(names, (std::vector<std::string>{"View", "Weapon"}));
}

TEST_F(RenderListTest, ACameraDrawsOnlyTheLayersOfItsMask) {
  EXPECT_EQ(list.shapes[0].layer, 3);
  EXPECT_EQ(list.shapes[1].layer, 0);
  const CameraView& view = list.cameras[0];
  // The mask 8 is 1 << 3, so only layer 3 passes; View sets no mask and draws both layers in use.
  const CameraView& weapon = list.cameras[1];
  EXPECT_TRUE(view.draws(0));
  EXPECT_TRUE(view.draws(3));
  EXPECT_TRUE(weapon.draws(3));
  EXPECT_FALSE(weapon.draws(0));
  EXPECT_FALSE(weapon.draws(9));
}

TEST_F(RenderListTest, GatheringAgainFollowsTheScene) {
  find("/Shed/Hidden")->setActive(true);
  find("/Lamp")->setActive(false);
  find("/Shed")->setPosition({0, 0, 0});
  list.gather(engine());
  // The two shapes from before plus the one just activated. The door is still first, so index 0
  // below follows the moved shed.
  EXPECT_EQ(list.shapes.size(), 3u);
  EXPECT_TRUE(list.lights.empty());
  expectNear(list.shapes[0].centre, find("/Shed/Door")->position());
}

TEST_F(RenderListTest, AReliefGroundIsDrawnAsItsModelAndMappedAsItsFlatShape) {
  // This scene takes the place of the yard, so the list has to be gathered anew before anything is
  // checked.
  startEngine(R"({"objects": [{"name": "Field", "position": [0, 0, 50], "components": [
    {"type": "MeshRenderer", "shape": "plane", "size": [80, 1, 200], "color": [0.4, 0.55, 0.3]},
    {"type": "Terrain", "width": 80, "length": 200, "cell": 10}]}]})");
  list.gather(engine());
  EXPECT_TRUE(list.shapes.empty()) << "the flat plane is not drawn under the relief";
  ASSERT_EQ(list.footprints.size(), 1u);
  EXPECT_EQ(list.footprints[0].shape, MeshShape::Plane);
  expectNear(list.footprints[0].centre, {0, 0, 50});
  // The Terrain supplies what is drawn, while the renderer's plane remains only as the footprint
  // for the map.
  EXPECT_FALSE(list.models.empty());
}

}  // namespace
}  // namespace dl::test
