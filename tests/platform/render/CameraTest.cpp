/*
 * Loads four cameras and checks which of them Camera::drawOrder returns and in what order. Weapon
 * comes first in the scene but has depth 1, so Fps with the default depth must be drawn before it,
 * while the inactive Car and the disabled Map are left out.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"

namespace dl::test {
namespace {

class CameraTest : public EngineTest {};

TEST_F(CameraTest, ActiveEnabledCamerasDrawInDepthOrder) {
  startEngine(R"({"objects": [
    {"name": "Weapon", "components": [{"type": "Camera", "depth": 1}]},
    {"name": "Fps", "components": [{"type": "Camera", "fieldOfView": 70, "near": 0.1, "far": 500}]},
    {"name": "Car", "active": false, "components": [{"type": "Camera"}]},
    {"name": "Map", "components": [{"type": "Camera", "depth": 1, "enabled": false}]}]})");
  // Asks for the order anew on each call, so the second check sees the switched objects.
  auto names = [] {
    std::vector<std::string> out;
    for (Camera* c : Camera::drawOrder()) out.push_back(c->object().name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Fps", "Weapon"}));
  Camera* fps = component<Camera>("/Fps");
  EXPECT_FLOAT_EQ(fps->fieldOfView, 70);
  EXPECT_FLOAT_EQ(fps->nearClip, 0.1f);
  EXPECT_FLOAT_EQ(fps->farClip, 500);

  find("/Fps")->setActive(false);
  find("/Car")->setActive(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"Car", "Weapon"}));
}

}  // namespace
}  // namespace dl::test
