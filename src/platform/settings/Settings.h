#pragma once
// The player's settings: sound, looking, the window, drawing, the interface, the
// touch controls and the keys. One record of values with defaults that suit a first
// launch on any machine, kept in the progress store under keys that begin with
// "dl.settings." (the game's own keys never do). A stored value out of range or of
// the wrong type reads as the default.
//
// current() is the record as the store holds it now. The window, the sound and the
// controls read it every frame, so whatever save() writes applies at once, and a
// restart finds it again.
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"
#include "platform/settings/KeyMap.h"

namespace dl {

class Store;

enum class DisplayMode { Windowed, FullScreen, Borderless };
enum class TouchControls { Automatic, On, Off };

struct WindowSize {
  int width = 1280, height = 720;
  bool operator==(const WindowSize&) const = default;
};

struct Settings {
  float masterVolume = 1, musicVolume = 1, effectsVolume = 1;  ///< 0..1
  float mouseSensitivity = 1;  ///< 0.25..3 times the usual speed of looking, with the mouse or a stick
  bool invertLook = false;     ///< Up looks down.
  int fieldOfView = 65;        ///< Degrees up and down, 50..100, of the views that follow the setting.
  DisplayMode displayMode = DisplayMode::Windowed;
  WindowSize windowSize;       ///< Of the window, and of the screen in full screen.
  bool vsync = true;
  int frameCap = 0;            ///< Frames a second at most; 0 for no limit.
  Quality quality = Quality::Medium;
  /// Percent, 50..100, of the window's size along each side that the world is drawn at,
  /// stretched to fill it; the interface is drawn at the window's own size.
  int renderScale = 100;
  /// Percent, 75..100, of the interface's usual size: the HUD is laid out to fill 1280 × 720
  /// reference pixels, and any larger its top row runs into itself.
  int interfaceSize = 100;
  TouchControls touchControls = TouchControls::Automatic;  ///< Automatic: once the screen is touched.
  KeyMap keys;
  /// Where the publisher's in-house ad service answers, for a player who has one (ending
  /// in "/"); empty, as the desktop ships, sends nothing. No panel row: --services-url sets it.
  std::string servicesUrl;

  bool operator==(const Settings&) const = default;

  static Settings read(Store& store);
  void write(Store& store) const;

  /// As the current engine's store holds them; the defaults without an engine.
  static const Settings& current();
  /// Writes them to the current engine's store, from where they apply.
  static void save(const Settings& settings);
  /// Whether the player (or a measurement) has given the render quality yet.
  static bool qualityChosen(Store& store);
  /// Every setting back to its default in `store`; the progress beside them stays.
  static void reset(Store& store);

  /// The names the settings panel gives its rows: "masterVolume", "windowSize", ...
  static std::vector<std::string> names();
  /// The named value as the player reads it ("80%", "On", "1920 × 1080"); empty for an unknown name.
  std::string describe(const std::string& name) const;
  /// Moves the named value one step up (1) or down (-1): numbers stop at their ends,
  /// choices go round. Returns false for an unknown name.
  bool step(const std::string& name, int direction);
};

}  // namespace dl
