#pragma once
// A small first-person world: the player (mover, controller, health, a view
// camera at eye height and a weapon manager with all four weapons) on a ground
// slab, a fake host, and probes that record the messages the kit delivers.
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Input.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/FirstPersonHost.h"
#include "platform/fps/PlayerHealth.h"
#include "platform/fps/WeaponManager.h"

namespace dl::test {

/// Records "<object>:<operation>" for the kit's messages, with "(<argument object>)"
/// when one came along.
class FpsProbe : public Component {
 public:
  void PickUpItem(Object* user);
  void ActivateObject(Object* user);
  void HitItemWithTool();
  void KillAnimal();
};

class FakeHost : public FirstPersonHost {
 public:
  bool inCar = false;
  int gameOvers = 0;
  std::vector<float> healthShown;

  bool isPlayerInCar() const override { return inCar; }
  void gameOver() override { ++gameOvers; }
  void healthChanged(float hitPoints) override { healthShown.push_back(hitPoints); }
};

/// `extraObjects`: further scene objects, JSON, each followed by a comma.
std::string fpsScene(const std::string& extraObjects = "");

/// A probed box: `tag`, a BoxCollider of `size` and an FpsProbe.
std::string probedBox(const std::string& name, const std::string& tag, const std::string& position,
                      const std::string& size = "[1, 1, 1]");

class FpsTest : public EngineTest {
 protected:
  static constexpr float kEye = 1.8f;  // the view camera's height over the ground

  void SetUp() override;
  void TearDown() override;

  /// Loads the player's world with `extraObjects` and runs one frame.
  void startWorld(const std::string& extraObjects = "");

  FirstPersonController& controller() { return *component<FirstPersonController>("/Player"); }
  WeaponManager& hands() { return *component<WeaponManager>("/Player/View/Weapons"); }
  PlayerHealth& health() { return *component<PlayerHealth>("/Player"); }
  /// Takes the weapon of `slot` out and waits until it is ready.
  void holdWeapon(int slot);

  FakeHost host;
};

}  // namespace dl::test
