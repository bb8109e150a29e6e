#pragma once
// The game played in a window. One frame: the window's events become the
// player's controls, the engine ticks, sounds follow their sources, and the
// scene and its interface are drawn and shown.
//
// The window follows the player's settings (Settings) as soon as they change: full
// screen, windowed or borderless and the window's size, vertical sync, the frame cap,
// the render quality and the interface's size. What the command line gives (a size,
// full screen, a quality) holds for the run until the player changes that setting.
//
// A scenario script may drive the window instead of the player: the script's
// commands tick the engine and every frame it runs is shown; the keyboard and
// mouse are left out so the script alone decides what happens.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/FrameClock.h"
#include "platform/audio/SdlAudio.h"
#include "platform/render/RenderList.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scenario/Recorder.h"
#include "platform/settings/Settings.h"
#include "platform/window/Controls.h"
#include "platform/window/Fonts.h"
#include "platform/window/Gamepad.h"
#include "platform/window/Overlays.h"
#include "platform/window/QualityProbe.h"
#include "platform/window/Screen.h"
#include "platform/window/TextureCache.h"
#include "platform/window/UiRenderer.h"
#include "platform/window/Window.h"

union SDL_Event;

namespace dl {

class Engine;

struct WindowOptions {
  std::filesystem::path sceneFile;   ///< Opened instead of scene 0.
  std::filesystem::path scenario;    ///< A script that drives the run.
  std::filesystem::path screenshot;  ///< Written once the run is over.
  int frames = 0;                    ///< Frames to run (after the script); 0 runs until the window closes.
  bool stats = false;                ///< Frame times on screen, and their summary on stdout at the end.
  std::optional<Quality> quality;    ///< How much drawing a frame may cost, instead of the setting's.
  std::optional<WindowSize> size;    ///< Instead of the setting's window size.
  bool fullScreen = false;           ///< Fills the desktop, whatever the setting (F11 switches).
  std::filesystem::path record;      ///< Where the run is recorded as a scenario script; empty for none.
  std::filesystem::path outputDir;   ///< Where the script's screenshots go; the working folder when empty.
};

class GameWindow : public Screen {
 public:
  using Clock = std::chrono::steady_clock;
  /// Opens the window; throws WindowError when it cannot.
  GameWindow(Engine& engine, WindowOptions options);
  ~GameWindow() override;

  /// Plays until the window closes, the frames are done or the script ends; returns the exit status.
  int run();
  Frame capture() override;
  DrawnWork countDrawing() override;
  double playFor(double seconds) override;
  void mouseClick(Point2 point) override;
  void keyPress(const std::string& name) override;
  void keyChange(const std::string& name, bool down) override;
  bool pointerCaptured() const override { return controls_.pointerCaptured(); }

 private:
  int play();
  void openHelpOnFirstLaunch();
  int playScript();
  int loadFirstScene();
  void pumpEvents();
  void windowFocus(std::uint8_t event);
  bool helpTakes(const SDL_Event& e);
  void followHelp();
  void fitCanvas();
  void applySettings();
  void switchFullScreen();
  void holdFrameCap(Clock::time_point frameBegan) const;
  /// Frames a second at most while nobody watches the world move: minimised, paused or in a menu.
  int idleCap() const;
  bool minimised() const;
  void measureQuality();
  void liveFrame();
  void scriptFrame();
  void present();
  void gatherWorld();
  void render();
  static AudioListener listener();
  void recordFrame();
  int finish(int status);
  // A script keeps its own fixed steps; only its real-time waits come here.
  bool fixedStep() const { return !scripted_ && (options_.frames > 0 || !options_.screenshot.empty()); }

  Engine& engine_;
  WindowOptions options_;
  Settings applied_;  // what the window last followed
  Window window_;
  SdlAudio audio_;
  Fonts fonts_;
  TextureCache textures_;
  SceneRenderer scene_;
  UiRenderer ui_;
  Controls controls_;
  Gamepad gamepad_;
  RenderList world_;
  FrameStats stats_;
  HelpPanel help_;
  bool helpWasOpen_ = false;
  bool scripted_ = false;
  bool closed_ = false;
  double renderSeconds_ = 0;
  FrameClock clock_;
  std::chrono::steady_clock::time_point statsMark_;  // where the frame being counted began
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<Recorder> recorder_;
  QualityProbe probe_{false};
};

}  // namespace dl
