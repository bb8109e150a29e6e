/*
 * Gathers frame times and shows them, and draws the controls help. Each frame is added to a
 * running span and to the total; once the span has lasted half a second it becomes the figures on
 * screen, which keeps them steady enough to read. The overlay reads the span and the summary reads
 * the total. Times are kept in seconds and turned into milliseconds only when printed.
 */
#include "platform/window/Overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/window/KeyBinding.h"

namespace dl {

void FrameStats::Sums::add(const Sums& o) {
  frames += o.frames;
  wall += o.wall;
  logic += o.logic;
  physics += o.physics;
  navigation += o.navigation;
  render += o.render;
}

void FrameStats::add(double wall, const FrameTimes& engine, double render) {
  Sums frame{1, wall, engine.logic, engine.physics, engine.navigation, render};
  current_.add(frame);
  total_.add(frame);
  // Tested after adding, so the frame that crosses the limit belongs to the span: at 30 ms a frame
  // it closes after 17 frames, at 0.51 s.
  if (current_.wall >= 0.5) {
    shown_ = current_;
    current_ = {};
  }
}

std::string FrameStats::summary() const {
  // At least 1, so a run without frames prints zeros instead of dividing by zero.
  double n = std::max(total_.frames, 1.0);
  char line[200];
  // 120 frames in 2 s with 0.6 s of logic give fps=60.0 and logic=5.00ms.
  std::snprintf(line, sizeof line, "frames=%.0f fps=%.1f logic=%.2fms physics=%.2fms navigation=%.2fms render=%.2fms",
                total_.frames, total_.frames / std::max(total_.wall, 1e-9), total_.logic * 1000 / n,
                total_.physics * 1000 / n, total_.navigation * 1000 / n, total_.render * 1000 / n);
  return line;
}

void FrameStats::drawOverlay() const {
  const Sums& s = onScreen();
  double n = std::max(s.frames, 1.0);
  ImGui::SetNextWindowPos({8, 8}, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.6f);
  // NoInputs lets clicks pass through the figures to what lies beneath.
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                           ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  ImGui::Begin("Frame times", nullptr, flags);
  ImGui::Text("%.1f fps  (%.2f ms a frame)", s.frames / std::max(s.wall, 1e-9), s.wall * 1000 / n);
  ImGui::Text("logic       %6.2f ms", s.logic * 1000 / n);
  ImGui::Text("physics     %6.2f ms", s.physics * 1000 / n);
  ImGui::Text("navigation  %6.2f ms", s.navigation * 1000 / n);
  ImGui::Text("rendering   %6.2f ms", s.render * 1000 / n);
  ImGui::End();
}

namespace {
void row(const char* keys, const char* what) {
  ImGui::TextUnformatted(keys);
  // A fixed column, so the descriptions line up whatever the length of the key names.
  ImGui::SameLine(150);
  ImGui::TextUnformatted(what);
}
}  // namespace

void HelpPanel::draw() const {
  if (!open) return;
  ImGuiIO& io = ImGui::GetIO();
  // The pivot of one half puts the panel's middle, not its corner, at the centre of the display.
  ImGui::SetNextWindowPos({io.DisplaySize.x / 2, io.DisplaySize.y / 2}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                           ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing;
  ImGui::Begin("Controls", nullptr, flags);
  ImGui::TextDisabled("On foot");
  row("W A S D", "walk");
  row("Mouse", "look (click the view to take the mouse, Escape gives it back)");
  row("Space", "jump");
  row("E", "use what the cross-hair is on");
  row("Left click", "fire or strike");
  ImGui::Separator();
  ImGui::TextDisabled("In the car");
  row("W / S", "throttle / brake, then reverse");
  row("A / D", "steer");
  ImGui::Separator();
  ImGui::TextDisabled("Shortcuts");
  // Inactive bindings are listed too, so the help is the same on foot and in the car; those
  // without a label are left out.
  for (KeyBinding* b : KeyBinding::all(true))
    if (!b->label.empty()) row(b->key.c_str(), b->label.c_str());
  ImGui::Separator();
  row("F1", "show or hide these controls");
  ImGui::TextDisabled("Buttons on the screen work with a click too.");
  ImGui::End();
}

}  // namespace dl
