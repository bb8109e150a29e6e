/*
 * Builds and draws the controls help. Scene files are read once per listBindingsOf call into a
 * list of scene keys and labels, and that list is turned into the player's own keys afresh on each
 * draw. Bindings of the help's own key take another path: they are left out of the list and drawn
 * as buttons from the live components. Drawing is immediate mode, so input is handled in the same
 * pass that lays out the panel.
 */
#include "platform/window/Overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/window/KeyBinding.h"

namespace dl {

namespace {
void row(const char* keys, const char* what) {
  ImGui::TextUnformatted(keys);
  ImGui::SameLine(150);
  ImGui::TextUnformatted(what);
}
}  // namespace

namespace {
// Walks the object tree depth first, so a parent's bindings come before its children's. A binding
// without a label is left out, as there would be nothing to say beside its key.
void collectBindings(const nlohmann::json& object, std::vector<std::pair<std::string, std::string>>& out) {
  if (!object.is_object()) return;
  for (auto& c : object.value("components", nlohmann::json::array()))
    if (c.is_object() && c.value("type", "") == "KeyBinding" && !c.value("label", "").empty())
      out.emplace_back(c.value("key", ""), c.value("label", ""));
  for (auto& child : object.value("children", nlohmann::json::array())) collectBindings(child, out);
}
}  // namespace

void HelpPanel::listBindingsOf(const std::vector<std::filesystem::path>& sceneFiles) {
  bindings_.clear();
  for (auto& file : sceneFiles) readBindings(file, 0);
}

// A file that cannot be read only leaves its keys out of the help; the scene
// loader reports it when the scene loads.
void HelpPanel::readBindings(const std::filesystem::path& file, int depth) {
  std::ifstream in(file);
  // With exceptions turned off, a missing or malformed file gives a discarded value, which fails
  // the is_object test below.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  // The depth limit ends files that include each other: the first file is depth 0, so nine levels
  // are read at most.
  if (!doc.is_object() || depth > 8) return;
  // Included files come first, so their rows stand above this file's own. Their paths are relative
  // to the file that names them.
  for (auto& inc : doc.value("include", nlohmann::json::array()))
    if (inc.is_string()) readBindings(file.parent_path() / inc.get<std::string>(), depth + 1);
  std::vector<std::pair<std::string, std::string>> found;
  for (auto& o : doc.value("objects", nlohmann::json::array())) collectBindings(o, found);
  for (auto& [key, what] : found) {
    if (KeyMap::sameKey(key, kHelpKey)) continue;  // the help's own buttons, below
    Row row{key, what};
    // Only a row equal in both key and text is dropped, as when two scenes include the same file;
    // one key with two different labels keeps both rows.
    if (std::find(bindings_.begin(), bindings_.end(), row) == bindings_.end()) bindings_.push_back(row);
  }
}

namespace {

// These rows are fixed text, not read from the code that handles the pad, so a change to its
// buttons must be made here too.
void gamepadRows() {
  ImGui::TextDisabled("Gamepad");
  row("Left stick", "walk; steer in the car");
  row("Right stick", "look");
  row("A", "jump; press the button picked on a panel");
  row("X", "use what the cross-hair is on");
  row("X in the car", "put the car back on its wheels");
  row("Right trigger", "fire; throttle in the car");
  row("Right shoulder", "fire");
  row("Left trigger", "brake, then reverse");
  row("Y", "next weapon; headlights in the car");
  row("B", "get out of the car; let go of a picked button");
  row("Start", "pause, and resume");
  row("Back", "store");
  row("D-pad", "move between the buttons of menus and panels");
}

}  // namespace

void HelpPanel::draw() {
  if (!open) return;
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({io.DisplaySize.x / 2, io.DisplaySize.y / 2}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowBgAlpha(0.95f);
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  // It is modal, and looks it: the screen behind is dimmed, so nothing there seems
  // pressable, and a click outside the panel closes it.
  ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, io.DisplaySize, IM_COL32(0, 0, 0, 160));
  ImGui::Begin("Controls", nullptr, flags);
  // Must come after Begin, since the hover test asks about the current window. Closing only clears
  // the flag: the rest of the panel is still laid out this frame, so that End matches Begin.
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows))
    open = false;
  // Keys and pad side by side, so the whole list fits a 720-line screen.
  if (ImGui::BeginTable("controls", 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_BordersInnerV)) {
    ImGui::TableNextColumn();
    std::vector<Row> keys = keyRows();
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!keys[i].key.empty()) {
        row(keys[i].key.c_str(), keys[i].what.c_str());
        continue;
      }
      if (i > 0) ImGui::Separator();
      ImGui::TextDisabled("%s", keys[i].what.c_str());
    }
    ImGui::TableNextColumn();
    gamepadRows();
    ImGui::EndTable();
  }
  ImGui::TextDisabled("Buttons on the screen work with a click too. Keys and the rest are in Settings.");
  ImGui::Spacing();
  // The key is tested first, so a button is laid out only for the help key's bindings. It calls
  // fire directly, without the checks on open panels that a key press goes through.
  for (KeyBinding* b : KeyBinding::all())
    if (KeyMap::sameKey(b->key, kHelpKey) && ImGui::Button(b->label.c_str())) {
      b->fire();
      open = false;
    }
  if (ImGui::Button("Close", {120, 0})) open = false;
  ImGui::SameLine();
  ImGui::TextDisabled("(F1, Escape, or a click outside)");
  ImGui::End();
}

std::vector<HelpPanel::Row> HelpPanel::keyRows() const {
  const KeyMap& keys = Settings::current().keys;
  auto key = [&](const char* sceneKey) { return KeyMap::shown(keys.keyFor(sceneKey)); };
  std::vector<Row> out{{"", "On foot"},
                       {key("W") + " " + key("A") + " " + key("S") + " " + key("D"), "walk (the arrows too)"},
                       {"Mouse", "look (click the view to take the mouse)"},
                       {key("Space"), "jump"},
                       {key("E"), "use what the cross-hair is on"},
                       {"Left click", "fire or strike"},
                       {"", "In the car"},
                       {key("W") + " / " + key("S"), "throttle / brake, then reverse"},
                       {key("A") + " / " + key("D"), "steer"},
                       {"", "Shortcuts"}};
  // A scene that gives Escape a duty of its own names it with the closing of panels.
  const bool sceneEscape = std::any_of(bindings_.begin(), bindings_.end(), [](const Row& r) { return r.key == "Escape"; });
  // Skipped when the scene lists Escape itself, or the key would appear twice.
  if (!sceneEscape) out.push_back({"Escape", "close the panel on top"});
  for (const Row& r : bindings_) out.push_back({KeyMap::shown(keys.keyFor(r.key)), r.what});
  out.push_back({"F1", "show or hide these controls"});
  out.push_back({"F11", "full screen or a window"});
  return out;
}

}  // namespace dl
