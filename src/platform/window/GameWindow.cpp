#include "platform/window/GameWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <iostream>
#include <thread>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/Store.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/ControlVisibility.h"
#include "platform/window/FocusPause.h"
#include "platform/window/HighlightOutline.h"
#include "platform/window/PanelFocus.h"
#include "platform/window/Pointer.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {
constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr const char* kHelpShownKey = "dl.window.helpShown";

using Clock = GameWindow::Clock;
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
}  // namespace

// The window opens as the settings ask, but for what the command line gives instead.
GameWindow::GameWindow(Engine& engine, WindowOptions options)
    : engine_(engine),
      options_(std::move(options)),
      applied_(Settings::current()),
      window_("Dustline", options_.size.value_or(applied_.windowSize).width,
              options_.size.value_or(applied_.windowSize).height),
      scene_(options_.quality.value_or(applied_.quality)),
      ui_(fonts_, textures_) {
  if (const Picture* icon = engine_.resources().picture("Icon")) window_.setIcon(icon->file);
  window_.setVsync(applied_.vsync && !options_.stats);
  scene_.setCounting(options_.stats);
  world_.particleShare = RenderQuality::of(options_.quality.value_or(applied_.quality)).particleShare;
  if (options_.fullScreen) window_.setFullScreen(true);
  else if (applied_.displayMode != DisplayMode::Windowed && !options_.size)
    window_.setDisplay(applied_.displayMode, applied_.windowSize);
  if (audio_.isOpen()) AudioSource::setBackend(&audio_);
  fitCanvas();
  Screen::setCurrent(this);
  KeyMap::setLayoutNames(&Controls::layoutName);
  std::vector<std::filesystem::path> scenes;
  for (int i = 0; i < engine_.sceneCount(); ++i) scenes.push_back(engine_.sceneFile(i));
  help_.listBindingsOf(scenes);
}

GameWindow::~GameWindow() {
  KeyMap::setLayoutNames({});
  Screen::setCurrent(nullptr);
  if (AudioSource::backend() == &audio_) AudioSource::setBackend(nullptr);
  UiLayout::setCanvasSize({Widget::kCanvasWidth, Widget::kCanvasHeight});
}

int GameWindow::run() {
  statsMark_ = Clock::now();
  bool own = options_.scenario.empty() && options_.record.empty() && options_.frames == 0 &&
             options_.screenshot.empty() && !options_.quality;
  probe_ = QualityProbe(own && !Settings::qualityChosen(engine_.store()));
  if (probe_.measuring()) scene_.setQuality(probe_.quality());
  if (options_.scenario.empty()) openHelpOnFirstLaunch();  // before a recording starts from the saved keys
  if (!options_.record.empty()) {
    try {
      recorder_ = std::make_unique<Recorder>(engine_, options_.record);
    } catch (const RecordError& e) {
      std::cerr << "Cannot record: " << e.what() << "\n";
      return 2;
    }
  }
  if (!options_.scenario.empty()) return finish(playScript());
  if (int status = loadFirstScene()) return status;
  return finish(play());
}

int GameWindow::loadFirstScene() {
  std::filesystem::path file = options_.sceneFile.empty() ? engine_.sceneFile(0) : options_.sceneFile;
  if (file.empty()) {
    std::cerr << "There is no scene 0 in the build list\n";
    return 2;
  }
  try {
    engine_.loadSceneNow(file, engine_.buildIndexOf(file));
  } catch (const SceneError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  return 0;
}

void GameWindow::openHelpOnFirstLaunch() {
  if (options_.screenshot.empty() && options_.frames == 0 && engine_.store().getInt(kHelpShownKey, 0) == 0) {
    help_.open = true;
    engine_.store().setInt(kHelpShownKey, 1);
  }
}

int GameWindow::play() {
  clock_.restart();
  for (int frame = 0; !closed_ && (options_.frames == 0 || frame < options_.frames); ++frame) liveFrame();
  return 0;
}

double GameWindow::playFor(double seconds) {
  clock_.restart();
  Clock::time_point begin = Clock::now();
  double start = engine_.unscaledTime();
  auto played = [&] { return engine_.unscaledTime() - start; };
  while (!closed_ && played() < seconds && secondsSince(begin) < seconds * 10) liveFrame();
  return played();
}

// One frame of the game as it is played, on the wall clock (or a fixed step for
// --frames and screenshots).
void GameWindow::liveFrame() {
  Clock::time_point began = Clock::now();
  float wall = clock_.step();
  controls_.setFocused(gamepad_.focused());
  pumpEvents();
  if (closed_) return;
  followHelp();
  controls_.beforeFrame();
  gamepad_.update(wall);
  engine_.tick(fixedStep() ? kFixedFrame : wall);
  if (scripted_) return;  // the script's frame hook has shown the frame, and its inputs stay as it set them
  Input::endFrame();
  if (recorder_) recorder_->inputEnded();
  audio_.update(listener());
  if (!minimised()) {
    present();
    measureQuality();
  }
  recordFrame();
  if (!fixedStep()) holdFrameCap(began);
}

void GameWindow::holdFrameCap(Clock::time_point frameBegan) const {
  int cap = Settings::current().frameCap, idle = idleCap();
  if (idle > 0 && (cap == 0 || idle < cap)) cap = idle;
  if (cap > 0) std::this_thread::sleep_until(frameBegan + std::chrono::duration<double>(1.0 / cap));
}

// A minimised window draws nothing and ticks five times a second; the pause, where
// the world stands still, fifteen (a software renderer still draws the whole world
// each time); the menus, only the interface, twenty.
int GameWindow::idleCap() const {
  if (minimised()) return 5;
  if (engine_.timeScale() < 0.01f) return 15;
  return world_.cameras.empty() ? 20 : 0;
}

bool GameWindow::minimised() const { return window_.minimised(); }

// Only frames that drew a world count: a menu's cost says nothing of the road's.
void GameWindow::measureQuality() {
  if (!probe_.measuring() || world_.cameras.empty()) return;
  std::optional<Quality> picked = probe_.add(renderSeconds_);
  if (!probe_.measuring() && picked) {
    Log::write(std::string("Picked the ") + kQualityNames[static_cast<size_t>(*picked)] +
               " quality: drawing the world took " + std::to_string(static_cast<int>(probe_.median() * 1000)) +
               " ms a frame");
    Settings chosen = Settings::current();
    chosen.quality = *picked;
    Settings::save(chosen);  // applied on the next frame, as the player's own choice would be
  }
  scene_.setQuality(probe_.measuring() ? probe_.quality() : *picked);
  world_.particleShare = scene_.quality().particleShare;
}

// The script ticks the engine; each of its frames is shown from the engine's frame hook.
int GameWindow::playScript() {
  scripted_ = true;
  if (!options_.sceneFile.empty())
    if (int status = loadFirstScene()) return status;
  std::weak_ptr<bool> alive = alive_;
  engine_.addFrameHook([this, alive] {
    if (alive.lock()) scriptFrame();
  });
  ScenarioRunner runner(engine_, std::cout);
  runner.setOutputDir(options_.outputDir);
  int status = runner.run(options_.scenario);
  for (int frame = 0; status == 0 && frame < options_.frames; ++frame) engine_.tick(kFixedFrame);
  return status;
}

void GameWindow::scriptFrame() {
  pumpEvents();
  followHelp();
  controls_.followPanels();
  audio_.update(listener());
  if (closed_) return;  // the script goes on unseen
  present();
  recordFrame();
}

void GameWindow::mouseClick(Point2 point) {
  float perCanvas = static_cast<float>(window_.pointWidth()) / UiLayout::canvasSize().x;
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(point.x * perCanvas);
  e.button.y = static_cast<int>(point.y * perCanvas);
  e.type = SDL_MOUSEBUTTONDOWN;
  controls_.handle(e);
  e.type = SDL_MOUSEBUTTONUP;
  controls_.handle(e);
}

void GameWindow::keyPress(const std::string& name) {
  keyChange(name, true);
  keyChange(name, false);
}

void GameWindow::keyChange(const std::string& name, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  if (!helpTakes(e)) controls_.handle(e);
  followHelp();
}

// The player hears from the camera that draws the world first: on foot or in the car.
AudioListener GameWindow::listener() {
  auto cameras = RenderList::screenCameras();
  if (cameras.empty()) return {};
  const Object& view = cameras.front()->object();
  return {view.position(), view.rotation()};
}

void GameWindow::recordFrame() {
  FrameTimes times = engine_.frameTimes();
  double wall = secondsSince(statsMark_);
  // A script's frame is shown from inside the engine's tick, before the engine
  // has added up its logic time: the logic is the rest of the frame.
  if (scripted_) times.logic = std::max(0.0, wall - renderSeconds_ - times.physics - times.navigation);
  stats_.add(wall, times, renderSeconds_);
  if (options_.stats) stats_.addWork(scene_.lastWork());
  statsMark_ = Clock::now();
}

void GameWindow::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_QUIT) closed_ = true;
    if (e.type == SDL_KEYMAPCHANGED) KeyMap::layoutChanged();
    if (scripted_) continue;
    if (e.type == SDL_WINDOWEVENT) windowFocus(e.window.event);
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
      switchFullScreen();
      continue;
    }
    if (!helpTakes(e)) controls_.handle(e);
    gamepad_.handle(e);
  }
  fitCanvas();
}

// A player who switches to another window finds the game paused and silent.
void GameWindow::windowFocus(std::uint8_t event) {
  if (event == SDL_WINDOWEVENT_FOCUS_LOST) {
    audio_.setMuted(true);
    FocusPause::windowLostFocus();
  } else if (event == SDL_WINDOWEVENT_FOCUS_GAINED) {
    audio_.setMuted(false);
  }
}

// F1 opens and closes the help; while it is open it is modal: Escape closes it,
// and clicks go to its own window only.
bool GameWindow::helpTakes(const SDL_Event& e) {
  bool keyDown = e.type == SDL_KEYDOWN && !e.key.repeat;
  if (keyDown && e.key.keysym.scancode == SDL_SCANCODE_F1) {
    help_.open = !help_.open;
    if (help_.open) controls_.releasePointer();
    return true;
  }
  if (!help_.open) return false;
  if (keyDown && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) help_.open = false;
  // Keys going up still reach the controls, so nothing stays held.
  return e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
         e.type == SDL_MOUSEWHEEL;
}

// The help pauses the game while it is shown, however it was opened or closed.
void GameWindow::followHelp() {
  if (help_.open == helpWasOpen_) return;
  helpWasOpen_ = help_.open;
  if (help_.open) FocusPause::helpOpened();
  else FocusPause::helpClosed();
}

// F11 goes between a window and the borderless full screen, and the settings keep it.
void GameWindow::switchFullScreen() {
  Settings changed = Settings::current();
  changed.displayMode = window_.fullScreen() ? DisplayMode::Windowed : DisplayMode::Borderless;
  if (changed == Settings::current()) window_.setDisplay(changed.displayMode, changed.windowSize);
  else Settings::save(changed);
}

// Only what the player changed since the last frame: a run started with --size keeps
// its size until the player picks one.
void GameWindow::applySettings() {
  const Settings& now = Settings::current();
  if (now == applied_) return;
  if (now.displayMode != applied_.displayMode || now.windowSize != applied_.windowSize)
    window_.setDisplay(now.displayMode, now.windowSize);
  if (now.vsync != applied_.vsync && !options_.stats) window_.setVsync(now.vsync);
  if (now.quality != applied_.quality) {
    scene_.setQuality(now.quality);
    world_.particleShare = RenderQuality::of(now.quality).particleShare;
  }
  applied_ = now;
}

// The window may have been resized, or the interface's size changed.
void GameWindow::fitCanvas() {
  UiLayout::setCanvasSize(UiLayout::canvasFor(window_.pixelWidth(), window_.pixelHeight(),
                                              static_cast<float>(Settings::current().interfaceSize) / 100));
  controls_.setCanvasPerPoint(UiLayout::canvasSize().x / static_cast<float>(window_.pointWidth()));
}

void GameWindow::present() {
  applySettings();
  auto start = Clock::now();
  render();
  window_.swap();
  renderSeconds_ = secondsSince(start);
}

// Physics steps 50 times a second: the moving bodies are gathered where they are between
// two steps at this frame's time, so a car does not stand still one frame in six at 60 Hz.
void GameWindow::gatherWorld() {
  auto* physics = engine_.findSystem<PhysicsSystem>();
  if (physics) physics->beginDrawnPoses(engine_.fixedStepShare());
  world_.gather(engine_);
  if (physics) physics->endDrawnPoses();
}

void GameWindow::render() {
  int width = window_.pixelWidth(), height = window_.pixelHeight();
  gatherWorld();
  scene_.draw(world_, width, height, static_cast<float>(Settings::current().renderScale) / 100);
  InterfaceState state;
  state.scale = static_cast<float>(width) / UiLayout::canvasSize().x;
  fonts_.fitScale(state.scale);
  window_.beginInterface();
  if (!world_.cameras.empty())
    HighlightOutline::draw(*ImGui::GetBackgroundDrawList(), engine_, world_.cameras.front(), width, height,
                           engine_.unscaledTime());
  state.world = &world_;
  if (!scripted_ && !controls_.pointerCaptured()) state.hovered = UiLayout::hitTest(controls_.pointer()).handler;
  if (Component* focused = gamepad_.focused()) state.hovered = focused;
  state.held = Pointer::held();
  state.focused = Pointer::focusedField();
  state.caretOn = static_cast<long>(engine_.unscaledTime() * 2) % 2 == 0;
  state.panelAsks = PanelFocus::askingPanel() != nullptr;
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

DrawnWork GameWindow::countDrawing() {
  scene_.setCounting(true);
  capture();
  scene_.setCounting(options_.stats);
  return scene_.lastWork();
}

int GameWindow::finish(int status) {
  if (!options_.screenshot.empty() && !capture().writePng(options_.screenshot)) {
    std::cerr << "Cannot write " << options_.screenshot.string() << "\n";
    status = status ? status : 1;
  }
  try {
    if (recorder_) recorder_->finish();
  } catch (const RecordError& e) {
    std::cerr << "Cannot record: " << e.what() << "\n";
    status = status ? status : 1;
  }
  if (options_.stats) std::cout << stats_.summary() << "\n";
  return status;
}

}  // namespace dl
