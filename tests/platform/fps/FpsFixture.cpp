/*
 * Builds the world that the first-person tests share and turns the messages its objects receive
 * into strings the tests can compare. The scene is JSON put together from text, with a test's own
 * objects placed ahead of the ground and the player. Set-up installs the fake host before a world
 * is started, so the host also hears what is reported during the first frame. Input, host and
 * reticle hook are global state, which is why set-up and tear-down handle them around each test.
 */
#include "platform/fps/FpsFixture.h"

#include "platform/Registration.h"

namespace dl::test {

namespace {
// A null user leaves the parentheses out: "Crate:PickUpItem(Player)" with a user named Player,
// "Crate:PickUpItem" without one.
std::string withArgument(const std::string& call, const Object* user) {
  return user ? call + "(" + user->name + ")" : call;
}
}  // namespace

void FpsProbe::PickUpItem(Object* user) { record(withArgument(object().name + ":PickUpItem", user)); }
void FpsProbe::ActivateObject(Object* user) { record(withArgument(object().name + ":ActivateObject", user)); }
void FpsProbe::HitItemWithTool() { record(object().name + ":HitItemWithTool"); }
void FpsProbe::KillAnimal() { record(object().name + ":KillAnimal"); }

// Messages find their receiver by these names, so an operation missing here would not be recorded.
DL_COMPONENT(FpsProbe) {
  cls.op("PickUpItem", &FpsProbe::PickUpItem)
      .op("ActivateObject", &FpsProbe::ActivateObject)
      .op("HitItemWithTool", &FpsProbe::HitItemWithTool)
      .op("KillAnimal", &FpsProbe::KillAnimal);
}

// The result has no trailing comma, so a caller passing it on as an extra object has to add one.
// `position` and `size` are pasted in as JSON arrays, not as quoted strings.
std::string probedBox(const std::string& name, const std::string& tag, const std::string& position,
                      const std::string& size) {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + position +
         R"(, "components": [{"type": "BoxCollider", "size": )" + size + R"(}, {"type": "FpsProbe"}]})";
}

std::string fpsScene(const std::string& extraObjects) {
  // The extra objects come before Ground in the same array, which is why each needs its comma and
  // why an empty string still gives valid JSON.
  return R"({"objects": [)" + extraObjects + R"(
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Player", "tag": "Player", "position": [0, 1.02, 0],
     "components": [
       {"type": "CharacterMover", "radius": 0.4, "height": 2},
       {"type": "FirstPersonController", "viewCamera": "/Player/View", "reachDistance": 4},
       {"type": "PlayerHealth"}],
     "children": [
       {"name": "View", "position": [0, 0.78, 0], "children": [
         {"name": "Weapons", "components": [{"type": "WeaponManager", "putAwayTime": 0.25}], "children": [
           {"name": "Knife", "components": [{"type": "Weapon", "slot": 1, "kind": 0, "range": 2.5}]},
           {"name": "Bow", "components": [{"type": "Weapon", "slot": 2, "kind": 1, "arrowSpeed": 40}]},
           {"name": "Shotgun", "components": [
             {"type": "Weapon", "slot": 3, "kind": 2, "range": 40, "pellets": 6, "spreadDegrees": 2}]},
           {"name": "Hammer", "components": [{"type": "Weapon", "slot": 4, "kind": 3, "range": 2.5}]}]}]}]}]})";
}

void FpsTest::SetUp() {
  EngineTest::SetUp();
  Input::reset();
  FirstPersonHost::setHost(&host);
}

void FpsTest::TearDown() {
  // The hook may capture a test's local variables by reference, so it must not outlive the test.
  FirstPersonController::setReticleHook(nullptr);
  Input::reset();
  EngineTest::TearDown();
}

void FpsTest::startWorld(const std::string& extraObjects) {
  startEngine(fpsScene(extraObjects));
  runFrames(1);
}

void FpsTest::holdWeapon(int slot) {
  hands().switchToSlot(slot);
  // Half a second, longer than the put-away time of 0.25 s, so the switch also completes when
  // another weapon was up.
  runFrames(30);
  ASSERT_NE(hands().readyWeapon(), nullptr) << "slot " << slot;
}

}  // namespace dl::test
