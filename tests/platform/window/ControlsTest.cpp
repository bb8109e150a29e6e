/*
 * Feeds hand-made SDL key, mouse and text events straight to Controls::handle and checks where
 * they end up: the input axes and buttons, the car's throttle and steer, the focused text field,
 * or the calls the scene's probe records. The same key can take different routes, decided by
 * whether the player is in the car, whether the pause panel is active and whether a field has the
 * focus. Axes, buttons and focus are reached through static calls, so the fixture clears them
 * around each test.
 */
#include "platform/window/Controls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/Input.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/physics/VehicleController.h"
#include "platform/settings/KeyHint.h"
#include "platform/settings/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ProbeReceiver.h"
#include "platform/window/Pointer.h"

namespace dl::test {
namespace {

// The tests' click positions depend on these rectangles: Store covers x 0 to 100 and y 0 to 50,
// Name covers x 0 to 300 and y 100 to 150. Pause starts inactive, and ResumeKey is its child, so P
// does nothing until a test switches the panel on.
constexpr const char* kPlay = R"({"objects": [
  {"name": "Game", "components": [{"type": "ProbeReceiver"}]},
  {"name": "Player", "components": [{"type": "FirstPersonController"}]},
  {"name": "Car", "components": [{"type": "VehicleController"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Store", "components": [{"type": "Widget", "anchor": "top-left", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Game", "operation": "Tap"}]}]},
    {"name": "Name", "components": [{"type": "Widget", "anchor": "top-left", "position": [0, 100], "size": [300, 50]},
      {"type": "Image"}, {"type": "InputField", "onEndEdit": [{"target": "/Game", "operation": "TakeText"}]}]},
    {"name": "StoreKey", "components": [{"type": "KeyBinding", "key": "Tab", "button": "/Hud/Store"}]},
    {"name": "Pause", "active": false, "components": [{"type": "Widget", "anchor": "stretch"},
      {"type": "Image", "color": [0, 0, 0, 0.7]}, {"type": "Overlay", "holdsControls": true}], "children": [
      {"name": "ResumeKey", "components": [{"type": "KeyBinding", "key": "P",
        "onPress": [{"target": "/Game", "operation": "TakeNumber", "argument": 9}]}]}]}]}]})";

// Without a display SDL knows no keyboard layout, so the key's code comes from here.
SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  // SDL_SCANCODE_TO_KEYCODE gives the scancode with a marker bit set, not the letter, so the W
  // event does not carry SDLK_w. Tab gets its real code here.
  e.key.keysym.sym = code == SDL_SCANCODE_TAB ? SDLK_TAB : SDL_SCANCODE_TO_KEYCODE(code);
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event mouse(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event holds its text in a small fixed array; snprintf cuts longer text to fit and keeps
  // the closing zero.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

class ControlsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared before the scene starts, so no axis or button set by an earlier test is seen by this
    // one.
    Input::reset();
    startEngine(kPlay);
    runFrames(1);
  }
  void TearDown() override {
    // Ends an edit that a test left open, since the focused field is not part of the fixture and
    // could otherwise carry over.
    Pointer::endEdit();
    Input::reset();
  }
  // One whole press, down then up with no repeat between, so no key stays held afterwards.
  void press(SDL_Scancode code) {
    controls.handle(key(code, true));
    controls.handle(key(code, false));
  }
  Controls controls;
};

TEST_F(ControlsTest, MovementKeysWalkOnFootWhenTheyGoDownOrUp) {
  controls.handle(key(SDL_SCANCODE_W, true));
  controls.handle(key(SDL_SCANCODE_A, true));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1);
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), -1);
  Input::setAxis("Vertical", 0);  // the game halts the player while W stays down
  // A repeat is not a new press. If it worked the axis out again from the held keys, Vertical
  // would jump back to 1 and undo the halt.
  controls.handle(key(SDL_SCANCODE_W, true, true));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
  controls.handle(key(SDL_SCANCODE_A, false));
  controls.handle(key(SDL_SCANCODE_DOWN, true));
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);  // up and down held together cancel out
}

// S gives throttle -1 and D gives steer 1, the same signs the walk axes would get. Vertical must
// stay 0 meanwhile, or the player would walk while driving.
TEST_F(ControlsTest, InTheCarTheSameKeysDriveTheCar) {
  component<FirstPersonController>("/Player")->setInCar(true);
  auto* car = component<VehicleController>("/Car");
  controls.handle(key(SDL_SCANCODE_S, true));
  controls.handle(key(SDL_SCANCODE_D, true));
  EXPECT_FLOAT_EQ(car->throttle, -1);
  EXPECT_FLOAT_EQ(car->steer, 1);
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
  controls.handle(key(SDL_SCANCODE_S, false));
  controls.handle(key(SDL_SCANCODE_D, false));
  EXPECT_FLOAT_EQ(car->throttle, 0);
  EXPECT_FLOAT_EQ(car->steer, 0);
}

TEST_F(ControlsTest, SpaceJumpsOnFootOnly) {
  controls.handle(key(SDL_SCANCODE_SPACE, true));
  EXPECT_TRUE(Input::button("Jump"));
  // Released before getting into the car, so that the last check sees only the second press and
  // not a Jump left over from the first.
  controls.handle(key(SDL_SCANCODE_SPACE, false));
  EXPECT_FALSE(Input::button("Jump"));
  component<FirstPersonController>("/Player")->setInCar(true);
  controls.handle(key(SDL_SCANCODE_SPACE, true));
  EXPECT_FALSE(Input::button("Jump"));
}

TEST_F(ControlsTest, KeysThePlayerHasSetWalkAndJumpInsteadOfTheirOwn) {
  Settings changed;
  changed.keys.rebind("W", "I");
  changed.keys.rebind("Space", "J");
  // The fixture built controls before this save, so the new keys must take effect on an object
  // that already exists.
  Settings::save(changed);
  controls.handle(key(SDL_SCANCODE_W, true));
  controls.handle(key(SDL_SCANCODE_SPACE, true));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
  EXPECT_FALSE(Input::button("Jump"));
  controls.handle(key(SDL_SCANCODE_I, true));
  controls.handle(key(SDL_SCANCODE_J, true));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1);
  EXPECT_TRUE(Input::button("Jump"));
  controls.handle(key(SDL_SCANCODE_UP, true));  // the arrows walk whatever the letters
  controls.handle(key(SDL_SCANCODE_I, false));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1);
}

// A French keyboard types "z" at W's place and "w" at Z's.
SDL_Event keyOnLayout(SDL_Scancode place, SDL_Keycode typed, bool down) {
  // Keeps the scancode, which is the key's place, and replaces only the keycode, which is what the
  // layout types there.
  SDL_Event e = key(place, down);
  e.key.keysym.sym = typed;
  return e;
}

TEST_F(ControlsTest, KeysGoByTheirPlaceWhateverTheLayoutTypesThere) {
  controls.handle(keyOnLayout(SDL_SCANCODE_Z, SDLK_w, true));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0) << "the key typing w at Z's place is not the walk key";
  controls.handle(keyOnLayout(SDL_SCANCODE_W, SDLK_z, true));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1);
  controls.handle(keyOnLayout(SDL_SCANCODE_W, SDLK_z, false));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
}

TEST_F(ControlsTest, KeysAreShownAsTheLayoutNamesThem) {
  // The naming function is set for KeyMap as a whole, not for one hint, so it has to be taken away
  // again before the test ends.
  KeyMap::setLayoutNames([](const std::string& key) { return key == "W" ? std::string("Z") : key; });
  KeyHint hint;
  hint.hint = "{W} walks, {Tab} opens the store";
  EXPECT_EQ(hint.shown(), "Z walks, Tab opens the store");
  KeyMap::setLayoutNames({});
  // The same hint object now shows W, so the name is looked up on each call to shown() and not
  // kept from the first one.
  EXPECT_EQ(hint.shown(), "W walks, Tab opens the store");
  EXPECT_EQ(Controls::layoutName("NoSuchKey"), "NoSuchKey");
}

// Down, repeat and up together make one Tap. The call arrives through StoreKey, which presses the
// Store button, whose onClick names the probe.
TEST_F(ControlsTest, OtherKeysGoToTheScenesBindingsOncePerPress) {
  controls.handle(key(SDL_SCANCODE_TAB, true));
  controls.handle(key(SDL_SCANCODE_TAB, true, true));
  controls.handle(key(SDL_SCANCODE_TAB, false));
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"}));
}

// The pause holds the controls: keys going down while it is up, and keys held
// through it, read up until they are pressed again; only its own bindings act.
TEST_F(ControlsTest, WhileThePauseHoldsTheControlsNothingMovesOrDrives) {
  auto* car = component<VehicleController>("/Car");
  component<FirstPersonController>("/Player")->setInCar(true);
  controls.handle(key(SDL_SCANCODE_W, true));
  ASSERT_FLOAT_EQ(car->throttle, 1);
  find("/Hud/Pause")->setActive(true);
  // No key event comes with the panel's change, so this call is what lets the held W be dropped:
  // the throttle goes from 1 to 0 with W still down.
  controls.beforeFrame();
  EXPECT_FLOAT_EQ(car->throttle, 0);
  controls.handle(key(SDL_SCANCODE_D, true));
  // StoreKey is still active in the scene, yet Tab must record nothing because it lies outside the
  // panel. P reaches ResumeKey inside it, so TakeNumber(9) is the only call.
  press(SDL_SCANCODE_TAB);
  press(SDL_SCANCODE_P);
  EXPECT_FLOAT_EQ(car->steer, 0);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:TakeNumber(9)"}));
  find("/Hud/Pause")->setActive(false);
  // Lifting the pause must not bring old keys back. W was held since before it and D went down
  // during it; if either counted again, throttle would be 1 or D would cancel A's -1 and leave
  // steer at 0.
  controls.beforeFrame();
  controls.handle(key(SDL_SCANCODE_A, true));  // W and D are still down, but were held through the pause
  EXPECT_FLOAT_EQ(car->throttle, 0);
  EXPECT_FLOAT_EQ(car->steer, -1);
  // Going up and down again makes W a fresh press, and only then does the throttle return to 1.
  controls.handle(key(SDL_SCANCODE_W, false));
  controls.handle(key(SDL_SCANCODE_W, true));
  EXPECT_FLOAT_EQ(car->throttle, 1);
}

TEST_F(ControlsTest, ClickOnAButtonPressesIt) {
  controls.handle(mouse(50, 25, true));
  // The release is two pixels away from the press in each direction but still inside Store, so it
  // counts as a click.
  controls.handle(mouse(52, 27, false));
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"}));
  EXPECT_FALSE(controls.pointerCaptured());
}

TEST_F(ControlsTest, FocusedFieldTakesTheKeyboardUntilReturn) {
  controls.handle(mouse(150, 125, true));
  controls.handle(mouse(150, 125, false));
  ASSERT_EQ(Pointer::focusedField(), component<InputField>("/Hud/Name"));
  // This sends four bytes for three letters. With the x after it, the first Backspace removes x
  // and the second must remove both bytes of the last letter, leaving "Zo"; taking one byte would
  // leave broken UTF-8.
  controls.handle(typed("Zo\xC3\xAB"));  // a two-byte letter last
  controls.handle(typed("x"));
  press(SDL_SCANCODE_BACKSPACE);
  press(SDL_SCANCODE_BACKSPACE);
  press(SDL_SCANCODE_TAB);  // typing, not a shortcut
  controls.handle(key(SDL_SCANCODE_W, true));
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
  // Return ends the edit, which releases the focus and fires onEndEdit with the text. The single
  // recorded call also shows that Tab never reached StoreKey.
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Pointer::focusedField(), nullptr);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:TakeText(Zo)"}));
}

}  // namespace
}  // namespace dl::test
