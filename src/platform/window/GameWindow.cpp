/*
 * Runs the game in a window, either live or driven by a script, then writes the requested
 * screenshot and statistics. Live, play() polls events, ticks the engine and presents the result;
 * with a script, the runner ticks the engine and a frame hook polls and presents. Both ways end
 * each shown frame in recordFrame and share the closed flag, the frame clock and the canvas size,
 * which is fitted again after each poll.
 */
#include "platform/window/GameWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <iostream>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SceneLoader.h"
#include "platform/Store.h"
#include "platform/audio/AudioSource.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/window/Pointer.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {
constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.1f;  // a stall is not a leap in the game
constexpr const char* kHelpShownKey = "dl.window.helpShown";

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
}  // namespace

GameWindow::GameWindow(Engine& engine, WindowOptions options)
    : engine_(engine),
      options_(std::move(options)),
      window_("Dustline", options_.width, options_.height),
      ui_(fonts_, textures_) {
  // With vsync on, waiting for the display inside the swap would be counted as render time.
  if (options_.stats) window_.setVsync(false);
  if (audio_.isOpen()) AudioSource::setBackend(&audio_);
  fitCanvas();
  Screen::setCurrent(this);
}

GameWindow::~GameWindow() {
  Screen::setCurrent(nullptr);
  // Withdraws only this window's backend; one set by someone else since then stays.
  if (AudioSource::backend() == &audio_) AudioSource::setBackend(nullptr);
  // The canvas size is shared beyond this window, so it goes back to the reference size.
  UiLayout::setCanvasSize({Widget::kCanvasWidth, Widget::kCanvasHeight});
}

int GameWindow::run() {
  lastFrame_ = Clock::now();
  if (!options_.scenario.empty()) return finish(playScript());
  // A failed load returns at once, with no screenshot or summary.
  if (int status = loadFirstScene()) return status;
  return finish(play());
}

int GameWindow::loadFirstScene() {
  std::filesystem::path file = options_.sceneFile.empty() ? engine_.sceneFile(0) : options_.sceneFile;
  if (file.empty()) {
    std::cerr << "There is no scene 0 in the build list\n";
    return 2;
  }
  // Stays -1 when the file is not in the build list.
  int buildIndex = -1;
  for (int i = 0; i < engine_.sceneCount(); ++i) {
    std::error_code ec;
    // Compares the files themselves, so different spellings of one path match. With the error
    // code, a missing file gives false rather than an exception.
    if (std::filesystem::equivalent(engine_.sceneFile(i), file, ec)) buildIndex = i;
  }
  try {
    engine_.loadSceneNow(file, buildIndex);
  } catch (const SceneError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  return 0;
}

int GameWindow::play() {
  // Help opens by itself only once per store, and not in runs with a screenshot or a frame count.
  if (options_.screenshot.empty() && options_.frames == 0 && engine_.store().getInt(kHelpShownKey, 0) == 0) {
    help_.open = true;
    engine_.store().setInt(kHelpShownKey, 1);
  }
  for (int frame = 0; !closed_ && (options_.frames == 0 || frame < options_.frames); ++frame) {
    pumpEvents();
    // Closing during the poll skips the tick and drawing of that frame.
    if (closed_) break;
    controls_.beforeFrame();
    // A stall of 0.3 s advances the game by only 0.1 s.
    float dt = fixedStep() ? kFixedFrame : std::min(static_cast<float>(secondsSince(lastFrame_)), kLongestFrame);
    runFrame(dt);
  }
  return 0;
}

void GameWindow::runFrame(float dt) {
  engine_.tick(dt);
  // Comes after the tick, so the game has seen this frame's input before the input frame ends.
  Input::endFrame();
  audio_.update();
  present();
  recordFrame();
}

// The script ticks the engine; each of its frames is shown from the engine's frame hook.
int GameWindow::playScript() {
  // Set before anything ticks, because polling, timing and hover all depend on it.
  scripted_ = true;
  if (!options_.sceneFile.empty())
    if (int status = loadFirstScene()) return status;
  // The engine may keep the hook longer than this window lives; once alive_ is gone, the hook does
  // nothing instead of using a dead `this`.
  std::weak_ptr<bool> alive = alive_;
  engine_.addFrameHook([this, alive] {
    if (alive.lock()) scriptFrame();
  });
  ScenarioRunner runner(engine_, std::cout);
  int status = runner.run(options_.scenario);
  // Extra frames run only after a successful script, and the hook shows these too.
  for (int frame = 0; status == 0 && frame < options_.frames; ++frame) engine_.tick(kFixedFrame);
  return status;
}

void GameWindow::scriptFrame() {
  pumpEvents();
  audio_.update();
  if (closed_) return;  // the script goes on unseen
  present();
  recordFrame();
}

void GameWindow::recordFrame() {
  FrameTimes times = engine_.frameTimes();
  // Counted from the end of the previous record. In a script, 16 ms with 4 rendering, 3 physics
  // and 1 navigation leaves 8 for logic.
  double wall = secondsSince(lastFrame_);
  // A script's frame is shown from inside the engine's tick, before the engine
  // has added up its logic time: the logic is the rest of the frame.
  if (scripted_) times.logic = std::max(0.0, wall - renderSeconds_ - times.physics - times.navigation);
  stats_.add(wall, times, renderSeconds_);
  lastFrame_ = Clock::now();
}

void GameWindow::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_QUIT) closed_ = true;
    // The player's keys and mouse must not disturb a script, but closing the window still counts.
    if (scripted_) continue;
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat) help_.open = !help_.open;
    else controls_.handle(e);
  }
  fitCanvas();
}

// The window may have been resized.
void GameWindow::fitCanvas() {
  UiLayout::setCanvasSize(UiLayout::canvasFor(window_.pixelWidth(), window_.pixelHeight()));
  // Needs the canvas size set just above. Mouse positions come in window points, which can be
  // fewer than pixels on dense displays.
  controls_.setCanvasPerPoint(UiLayout::canvasSize().x / static_cast<float>(window_.pointWidth()));
}

void GameWindow::present() {
  auto start = Clock::now();
  render();
  window_.swap();
  renderSeconds_ = secondsSince(start);
}

void GameWindow::render() {
  int width = window_.pixelWidth(), height = window_.pixelHeight();
  world_.gather(engine_);
  scene_.draw(world_, width, height);
  window_.beginInterface();
  InterfaceState state;
  state.scale = static_cast<float>(width) / UiLayout::canvasSize().x;
  state.world = &world_;
  // Nothing is hovered during a script or while the mouse turns the view.
  if (!scripted_ && !controls_.pointerCaptured()) state.hovered = UiLayout::hitTest(controls_.pointer()).handler;
  state.held = Pointer::held();
  state.focused = Pointer::focusedField();
  // Half a second on, half a second off: at 0.7 s the count is 1, so the caret is hidden.
  state.caretOn = static_cast<long>(engine_.unscaledTime() * 2) % 2 == 0;
  ui_.draw(*ImGui::GetBackgroundDrawList(), state);
  help_.draw();
  if (options_.stats) stats_.drawOverlay();
  window_.drawInterface();
}

Frame GameWindow::capture() {
  render();
  // Read before the swap, after which the back buffer need not hold this picture any more.
  Frame frame = window_.readPixels();
  window_.swap();
  return frame;
}

int GameWindow::finish(int status) {
  if (!options_.screenshot.empty() && !capture().writePng(options_.screenshot)) {
    std::cerr << "Cannot write " << options_.screenshot.string() << "\n";
    // A failed write turns success into 1 but keeps an earlier failure's own status.
    status = status ? status : 1;
  }
  if (options_.stats) std::cout << stats_.summary() << "\n";
  return status;
}

}  // namespace dl
