#pragma once
// The gameplay scene in small, for the wildlife and guidance components: the
// controller and the registry slots they touch, a player with health, the hint
// line, the three gauges and the fuel text, the instruction panel and two
// direction points, on a walkable floor 40 units wide. Tests add their own
// objects and drive contacts by calling the contact hooks with real colliders.
#include <string>

#include "core/GameController.h"
#include "core/References.h"
#include "core/SavedKeys.h"
#include "platform/EngineFixture.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dl::test {

inline std::string gameScene(const std::string& extraObjects) {
  return R"({"objects": [
  {"name": "Game", "components": [{"type": "GameController"}, {"type": "References",
    "player": "/Player", "gasolineFillImg": "/HUD/Gasoline", "coolantFillImg": "/HUD/Coolant",
    "engineOilFillImg": "/HUD/Oil", "fuelTxt": "/HUD/Fuel", "helperTxt": "/HUD/HintPanel/HelperText",
    "crossHairSprite": "/HUD/CrossHair", "itemNameObj": "/HUD/ItemName", "instructionBg": "/HUD/Instruction",
    "InstructionText": "/HUD/Instruction/Text", "taskCompletePanel": "/HUD/TaskComplete",
    "directionPoint": ["/World/Point0", "/World/Point1"]}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -15],
   "components": [{"type": "BoxCollider"}, {"type": "PlayerHealth"}]},
  {"name": "HUD", "children": [
    {"name": "Gasoline", "components": [{"type": "Image"}]},
    {"name": "Coolant", "components": [{"type": "Image"}]},
    {"name": "Oil", "components": [{"type": "Image"}]},
    {"name": "Fuel", "components": [{"type": "Text"}]},
    {"name": "HintPanel", "active": false, "children": [{"name": "HelperText", "components": [{"type": "Text"}]}]},
    {"name": "CrossHair", "components": [{"type": "Image"}]},
    {"name": "ItemName", "components": [{"type": "Text"}]},
    {"name": "Instruction", "active": false, "components": [{"type": "CanvasGroup"}, {"type": "InstructionText"}],
     "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "TaskComplete", "active": false}]},
  {"name": "World", "children": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [40, 1, 40]}]},
    {"name": "Point0", "position": [0, 0, 100]},
    {"name": "Point1", "position": [100, 0, 0]}]})" +
         (extraObjects.empty() ? "" : ",\n" + extraObjects) + "]}";
}

class GameSceneTest : public EngineTest {
 protected:
  /// Loads the scene without running a frame, so saved progress can be set
  /// before the components start. The navigation mesh is built afresh, uncached.
  void load(const std::string& extraObjects = "") {
    int index = assets.sceneCount();
    assets.addScene("game.json", gameScene(extraObjects));
    startEngine();
    engine().system<NavigationSystem>().cacheDir.clear();
    engine().loadSceneNow(engine().sceneFile(index), index);
  }
  /// Loads the scene and runs its first frame.
  void start(const std::string& extraObjects = "") {
    load(extraObjects);
    runFrames(1);
  }

  GameController& controller() { return *component<GameController>("/Game"); }
  References& references() { return *component<References>("/Game"); }
  Image& gauge(const std::string& name) { return *component<Image>("/HUD/" + name); }
  Text& text(const std::string& path) { return *component<Text>(path); }
  bool active(const std::string& path) { return find(path)->activeInHierarchy(); }

  /// A collider on a new object of `tag` at `at`, to hand to contact hooks.
  Collider& visitor(const std::string& name, const std::string& tag, Vec3 at = {}) {
    Object* o = engine().createObject(name);
    o->tag = tag;
    o->setPosition(at);
    return *o->addComponent<BoxCollider>();
  }

  /// Runs frames of `dt` until `seconds` of game time have passed since now.
  void runFor(float seconds, float dt = kFrame) {
    double until = engine().time() + seconds;
    while (engine().time() < until - 1e-6) runFrames(1, dt);
  }
};

}  // namespace dl::test
