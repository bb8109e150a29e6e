/*
 * Plugs virtual SDL game controllers in and checks what Gamepad makes of them: walk and look axes,
 * the car's throttle and steer, button focus and key bindings. A change on a virtual pad travels
 * through SDL's event queue into Gamepad::handle, and Gamepad::update then turns stick and trigger
 * positions into movement for one frame. Tests therefore set the device first, deliver the events
 * next and update last.
 */
#include "platform/window/Gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/EngineFixture.h"
#include "platform/Input.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/ProbeReceiver.h"

namespace dl::test {
namespace {

// Store spans x 0 to 100 and Pause x 300 to 400 at the same height, which gives the D-pad test its
// left and right order. The two buttons record different operations, so the calls tell which one
// was pressed.
constexpr const char* kPlay = R"({"objects": [
  {"name": "Game", "components": [{"type": "ProbeReceiver"}]},
  {"name": "Player", "components": [{"type": "FirstPersonController"}]},
  {"name": "Car", "components": [{"type": "VehicleController"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Store", "components": [{"type": "Widget", "anchor": "top-left", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Game", "operation": "Tap"}]}],
     "children": [{"name": "Label", "components": [{"type": "Widget", "size": [80, 30]}, {"type": "Text", "text": "Store"}]}]},
    {"name": "Pause", "components": [{"type": "Widget", "anchor": "top-left", "position": [300, 0], "size": [100, 50]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "/Game", "operation": "Deactivate"}]}]},
    {"name": "StoreKey", "components": [{"type": "KeyBinding", "key": "Tab", "button": "/Hud/Store"}]},
    {"name": "PausePanel", "active": false, "components": [{"type": "Widget", "anchor": "stretch"}, {"type": "Image"},
      {"type": "Overlay", "holdsControls": true}]}]}]})";

// A pad of SDL's own making, plugged in after the game started, as a player's would be.
class GamepadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::reset();
    startEngine(kPlay);
    runFrames(1);
    // Made before the virtual device exists, so it can learn of the pad only from SDL's added
    // event, delivered at the end of the setup.
    pad = std::make_unique<Gamepad>();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test's own handle on the device, needed to move its virtual axes and buttons. It is
    // closed in TearDown unless a test has set it to null.
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    deliver();
  }
  void TearDown() override {
    if (stick) SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(0);
    // Hands over the removal while the pad object still exists, and empties the queue so that the
    // next test does not start with this one's events.
    deliver();
    pad.reset();
    Input::reset();
  }
  // What SDL has noticed reaches the pad as the window would hand it over.
  void deliver() {
    // Makes SDL compare the virtual devices with their last known state and queue the differences.
    // Without it the loop below could find nothing new.
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pad->handle(e);
  }
  // Takes SDL's raw range, where up and left are negative. The update stands for one frame at 60
  // per second.
  void tilt(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(stick, axis, value);
    deliver();
    pad->update(1.0f / 60);
  }
  void tap(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(stick, button, 1);
    // Delivered between press and release, because SDL reports only changes since its last update;
    // setting 1 and then 0 without this would look as if nothing had happened.
    deliver();
    SDL_JoystickSetVirtualButton(stick, button, 0);
    deliver();
  }
  // A second pad plugged in beside the first (device 1); the test closes it.
  SDL_Joystick* plugSecond() {
    // A negative index means the device could not be attached; the caller then gets null and must
    // check for it.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* second = index < 0 ? nullptr : SDL_JoystickOpen(index);
    deliver();
    return second;
  }
  std::unique_ptr<Gamepad> pad;
  SDL_Joystick* stick = nullptr;
};

TEST_F(GamepadTest, APadPluggedInMidGameWalksAndLooksWithItsSticks) {
  ASSERT_TRUE(pad->connected());
  // Up on the stick is negative in SDL but forwards is positive for the game, so -32767 has to
  // come out as 1.
  tilt(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1);
  tilt(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0);
  tilt(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  // Looking is a speed, unlike walking: a full tilt adds the per-second rate times the frame's
  // 1/60 of a second.
  EXPECT_NEAR(Input::axis("Mouse X"), Gamepad::kLookPerSecond / 60, 1e-3);
}

TEST_F(GamepadTest, InTheCarTheTriggersDriveAndTheLeftStickSteers) {
  component<FirstPersonController>("/Player")->setInCar(true);
  auto* car = component<VehicleController>("/Car");
  tilt(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  tilt(SDL_CONTROLLER_AXIS_LEFTX, -32767);
  EXPECT_FLOAT_EQ(car->throttle, 1);
  EXPECT_FLOAT_EQ(car->steer, -1);
  // Both triggers are now fully pulled and cancel out, 1 - 1 = 0.
  tilt(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  EXPECT_FLOAT_EQ(car->throttle, 0);
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0);  // the walk axes stay still while driving
}

TEST_F(GamepadTest, ThePauseHoldsTheSticksTriggersAndActions) {
  find("/Hud/PausePanel")->setActive(true);
  tilt(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
  EXPECT_FALSE(Input::button("Jump"));
  component<FirstPersonController>("/Player")->setInCar(true);
  tilt(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_FLOAT_EQ(component<VehicleController>("/Car")->throttle, 0);
  find("/Hud/PausePanel")->setActive(false);
  // The trigger was never let go. Unlike a key held through the pause, it counts again at the next
  // update without a new pull, because its position is read afresh.
  pad->update(1.0f / 60);
  EXPECT_FLOAT_EQ(component<VehicleController>("/Car")->throttle, 1);
}

TEST_F(GamepadTest, BackOpensTheStoreThroughTheScenesKeyBinding) {
  tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"}));
}

TEST_F(GamepadTest, TheDpadFocusesButtonsInTurnAndAPressesTheFocusedOne) {
  EXPECT_EQ(pad->focused(), nullptr);
  tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // from the middle of the canvas, the nearer of the two
  ASSERT_NE(pad->focused(), nullptr);
  EXPECT_EQ(pad->focused()->object().name, "Pause");
  tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(pad->focused()->object().name, "Store");
  tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // nothing further that way: the focus stays
  EXPECT_EQ(pad->focused()->object().name, "Store");
  tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(pad->focused()->object().name, "Pause");
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Deactivate"}));
  // With a button focused, A belongs to the interface; jumping as well would move the player on
  // each confirmed choice.
  EXPECT_FALSE(Input::button("Jump"));  // A pressed the button, not the jump
  tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(pad->focused(), nullptr);
}

TEST_F(GamepadTest, TwoPadsBothPlayAndUnpluggingOneLeavesTheOther) {
  SDL_Joystick* second = plugSecond();
  ASSERT_NE(second, nullptr) << SDL_GetError();
  EXPECT_EQ(pad->padCount(), 2);
  tilt(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1) << "the first pad walks";
  // Only set here; the tilt on the next line delivers both pads' changes and runs the update.
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 1) << "the second pad steps aside while the first rests";

  SDL_JoystickClose(stick);
  // Takes over the second handle, so that tilt and tap now drive the remaining pad and TearDown
  // closes it.
  stick = second;  // the first is unplugged; the second moves up to device 0
  SDL_JoystickDetachVirtual(0);
  deliver();
  EXPECT_EQ(pad->padCount(), 1);
  tilt(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 1);
  tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"})) << "the pad left opens the store";
}

TEST_F(GamepadTest, InTheCarEitherOfTwoPadsDrives) {
  SDL_Joystick* second = plugSecond();
  ASSERT_NE(second, nullptr) << SDL_GetError();
  component<FirstPersonController>("/Player")->setInCar(true);
  auto* car = component<VehicleController>("/Car");
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  tilt(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_FLOAT_EQ(car->throttle, 1) << "the second pad's trigger drives";
  EXPECT_FLOAT_EQ(car->steer, 1) << "while the first pad's stick steers";
  // A trigger at rest sits at the axis minimum. The raw axis runs over the whole signed range, so
  // 0 would mean half pulled.
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);  // let go
  tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_FLOAT_EQ(car->throttle, 0);
  tilt(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_FLOAT_EQ(car->throttle, 1) << "and so does the first pad's";
  // Closed here because TearDown knows only the first pad, which stays device 0.
  SDL_JoystickClose(second);
  SDL_JoystickDetachVirtual(1);
  deliver();
}

TEST_F(GamepadTest, APadUnpluggedStopsThePlayer) {
  tilt(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  SDL_JoystickClose(stick);
  // Keeps TearDown from closing the same handle a second time.
  stick = nullptr;
  SDL_JoystickDetachVirtual(0);
  deliver();
  EXPECT_FALSE(pad->connected());
  // No update has run since the unplugging, so handling the removal event must itself bring the
  // axis back from 1 to 0.
  EXPECT_FLOAT_EQ(Input::axis("Vertical"), 0);
}

}  // namespace
}  // namespace dl::test
