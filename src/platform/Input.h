#pragma once
// Input axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y") and buttons ("Jump"),
// fed by the window, the on-screen controls or the scenario runner.
#include <map>
#include <set>
#include <string>

namespace dl {

class Input {
 public:
  static float axis(const std::string& name);
  static void setAxis(const std::string& name, float value);
  static bool button(const std::string& name);
  /// True on the frame the button went down (until endFrame()).
  static bool buttonDown(const std::string& name);
  static void setButton(const std::string& name, bool down);
  /// Clears the per-frame "went down" marks; the mouse axes are deltas and reset too.
  static void endFrame();
  static void reset();

  struct State {
    std::map<std::string, float> axes;
    std::set<std::string> held, pressed;  // pressed: went down this frame
  };
  /// Everything set so far, for a recording to compare frame by frame.
  static const State& state();
};

}  // namespace dl
