/*
 * Checks which cameras are drawn, in what order, and with what field of view. Scenes are given as
 * JSON text, so the tests also cover how component fields are read from a scene. Draw order and
 * shown field of view are queried straight after a change, with no step between.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/settings/Settings.h"

namespace dl::test {
namespace {

class CameraTest : public EngineTest {};

TEST_F(CameraTest, ActiveEnabledCamerasDrawInDepthOrder) {
  startEngine(R"({"objects": [
    {"name": "Weapon", "components": [{"type": "Camera", "depth": 1}]},
    {"name": "Fps", "components": [{"type": "Camera", "fieldOfView": 70, "near": 0.1, "far": 500}]},
    {"name": "Car", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Map", "components": [{"type": "Camera", "depth": 1, "enabled": false}]}]})");
  auto names = [] {
    std::vector<std::string> out;
    for (Camera* c : Camera::drawOrder()) out.push_back(c->object().name);
    return out;
  };
  // Car is left out because its object is inactive, Map because its component is disabled; the
  // rest go from lower depth to higher.
  EXPECT_EQ(names(), (std::vector<std::string>{"Fps", "Weapon"}));
  Camera* fps = component<Camera>("/Fps");
  EXPECT_FLOAT_EQ(fps->fieldOfView, 70);
  EXPECT_FLOAT_EQ(fps->nearClip, 0.1f);
  EXPECT_FLOAT_EQ(fps->farClip, 500);

  find("/Fps")->setActive(false);
  find("/Car")->setActive(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"Car", "Weapon"}));
}

TEST_F(CameraTest, ThePlayersViewsTakeTheFieldOfViewOfTheSettings) {
  startEngine(R"({"objects": [
    {"name": "Fps", "components": [{"type": "Camera", "fieldOfView": 65, "followsSettings": true}]},
    {"name": "Hands", "components": [{"type": "Camera", "fieldOfView": 55, "depth": 1}]}]})");
  Settings changed;
  changed.fieldOfView = 90;
  // Saved after the scene has started, so the camera must pick up the change while running. Hands
  // does not set followsSettings and keeps its 55.
  Settings::save(changed);
  EXPECT_FLOAT_EQ(component<Camera>("/Fps")->shownFieldOfView(), 90);
  EXPECT_FLOAT_EQ(component<Camera>("/Hands")->shownFieldOfView(), 55);
}

}  // namespace
}  // namespace dl::test
