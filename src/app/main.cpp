// dustline: the game. With --headless it plays a scenario script instead of opening a window.
// In a window, --scenario lets a script drive the run, and --screenshot with --frames
// shows what the game draws after a number of frames.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <random>
#include <utility>

#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/scenario/Recorder.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/settings/Settings.h"
#include "platform/net/UrlOpener.h"
#include "platform/window/GameWindow.h"

namespace {

struct Options {
  bool headless = false;
  std::string scenario;
  std::string sceneFile;
  std::string dataDir;
  bool memoryStore = false;
  uint32_t seed = 0;
  bool seeded = false;
  bool echoLog = false;
  bool resetSettings = false;
  std::optional<std::string> servicesUrl;
  std::string record;
  std::string outputDir;
  dl::WindowOptions window;
};

// A run on a memory store keeps no files at all; so does a script (a replay a
// tester sent) unless --data-dir names the store it may write.
bool keepsNoFiles(const Options& o) { return o.memoryStore || (!o.scenario.empty() && o.dataDir.empty()); }

// The log comes first, so that whatever the store meets on opening reaches the
// terminal and the log file.
std::unique_ptr<dl::Store> openFiles(const Options& o, const dl::DataFolder& folder) {
  dl::Log::setEcho(o.echoLog);
  if (!folder.logFile().empty()) dl::Log::openFile(folder.logFile());
  return folder.openStore();
}

// A run without --seed draws one, so no two play alike; the log keeps it, and a
// recording starts from it, so the run can still be played again.
void seedRandom(const Options& o) {
  uint32_t seed = o.seeded ? o.seed : std::random_device{}();
  dl::Random::seed(seed);
  dl::Log::write("Seed: " + std::to_string(seed));
}

// What the command line changes in the settings happens before anything reads them.
void changeSettings(const Options& o, dl::Store& store) {
  if (o.resetSettings) {
    dl::Settings::reset(store);
    dl::Log::write("Settings reset to their defaults; the progress is kept");
  }
  if (o.servicesUrl) {
    dl::Settings settings = dl::Settings::read(store);
    settings.servicesUrl = *o.servicesUrl;
    settings.write(store);
  }
}

std::unique_ptr<dl::Store> openStore(const Options& o, const dl::DataFolder& folder) {
  auto store = openFiles(o, folder);
  seedRandom(o);
  changeSettings(o, *store);
  return store;
}

int runHeadless(const Options& o) {
  dl::UrlOpener::setHeadless(true);  // addresses are logged, never opened, and services stay offline
  const dl::DataFolder folder(o.dataDir, keepsNoFiles(o));
  auto store = openStore(o, folder);
  dl::Engine engine;
  engine.setStore(std::move(store));
  if (!o.scenario.empty()) {
    std::unique_ptr<dl::Recorder> recorder;
    try {
      if (!o.record.empty()) recorder = std::make_unique<dl::Recorder>(engine, o.record);
    } catch (const dl::RecordError& e) {
      std::cerr << "Cannot record: " << e.what() << "\n";
      return 2;
    }
    if (!o.sceneFile.empty()) {  // the script plays on this scene, as it does in the window
      try {
        engine.loadSceneNow(o.sceneFile, engine.buildIndexOf(o.sceneFile));
      } catch (const dl::SceneError& e) {
        std::cerr << e.what() << "\n";
        return 2;
      }
    }
    dl::ScenarioRunner runner(engine, std::cout);
    runner.setOutputDir(o.outputDir);
    int status = runner.run(o.scenario);
    try {
      if (recorder) recorder->finish();
    } catch (const dl::RecordError& e) {
      std::cerr << "Cannot record: " << e.what() << "\n";
      status = status ? status : 1;
    }
    recorder.reset();
    engine.quit();
    return status;
  }
  if (o.resetSettings || o.servicesUrl) return 0;  // the settings were all that was asked
  std::cerr << "--headless needs --scenario FILE (with --scene-file, the script plays on that scene)\n";
  return 2;
}

int runWindow(const Options& o) {
  const dl::DataFolder folder(o.dataDir, keepsNoFiles(o));
  auto store = openStore(o, folder);
  dl::Engine engine;
  engine.setStore(std::move(store));
  dl::WindowOptions window = o.window;
  window.sceneFile = o.sceneFile;
  window.scenario = o.scenario;
  window.record = o.record;
  window.outputDir = o.outputDir;
  int status = 0;
  try {
    status = dl::GameWindow(engine, window).run();
  } catch (const dl::WindowError& e) {
    std::cerr << "No window: " << e.what() << " (--headless runs without one)\n";
    return 2;
  }
  engine.quit();
  return status;
}

// "1920x1080" as a width and a height, each from 320 to 16384 pixels.
std::optional<std::pair<int, int>> parseWindowSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || (x != 'x' && x != 'X')) return {};
  if (width < 320 || height < 240 || width > 16384 || height > 16384) return {};
  return std::make_pair(width, height);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string windowSize;
  CLI::App app{"Dustline: a survival and driving game", "dustline"};
  app.set_version_flag("--version", "dustline " DUSTLINE_VERSION);
  app.add_flag("--headless", o.headless, "Run without a window (with --scenario)");
  app.add_option("--scenario", o.scenario, "Scenario script to play (in the window unless --headless)")
      ->check(CLI::ExistingFile);
  app.add_option("--record", o.record, "Write what is played as a scenario script that replays it");
  app.add_option("--scene-file", o.sceneFile, "Open this scene file instead of scene 0");
  app.add_option("--data-dir", o.dataDir, "Folder of the saved progress (a --scenario writes it only when given)");
  app.add_option("--output-dir", o.outputDir, "Folder where a script's screenshots go (the working folder unless given)")
      ->check(CLI::ExistingDirectory);
  app.add_flag("--memory-store", o.memoryStore, "Keep progress in memory only");
  app.add_option("--seed", o.seed, "Seed of the random numbers")->each([&](const std::string&) { o.seeded = true; });
  app.add_flag("--log", o.echoLog, "Print the game's log to stderr");
  app.add_flag("--reset-settings", o.resetSettings,
               "Put every setting back to its default before playing; saved progress is kept");
  app.add_option("--services-url", o.servicesUrl,
                 "Address of the publisher's in-house ad service, ending in /, kept in the settings "
                 "(\"\" forgets it); without one the game sends nothing")
      ->check([](const std::string& url) {
        bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
        return url.empty() || (web && url.back() == '/') ? "" : "expects an https:// address ending in /";
      });
  app.add_option("--screenshot", o.window.screenshot, "Write what the window shows at the end as a PNG file");
  app.add_option("--frames", o.window.frames, "Frames to run in the window (after the script), at 60 a second")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--stats", o.window.stats, "Show frame times, and print their summary at the end");
  app.add_option("--size", windowSize, "Window size in pixels, WIDTHxHEIGHT (the setting's unless given)")
      ->check([](const std::string& text) { return parseWindowSize(text) ? "" : "expects WIDTHxHEIGHT, e.g. 1920x1080"; });
  app.add_flag("--fullscreen", o.window.fullScreen, "Fill the screen (F11 switches in the game)");
  std::string quality;
  app.add_option("--quality", quality, "Drawing quality: shadow size, multisampling and detail (the setting's unless given)")
      ->check(CLI::IsMember({"low", "medium", "high"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help and --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);  // prints the parser's message
    return 2;     // a usage error, as the game's own
  }
  if (auto size = parseWindowSize(windowSize)) o.window.size = dl::WindowSize{size->first, size->second};
  o.window.quality = dl::RenderQuality::named(quality);
  if (!o.record.empty() && !o.scenario.empty() &&
      std::filesystem::weakly_canonical(o.record) == std::filesystem::weakly_canonical(o.scenario)) {
    std::cerr << "--record would write over the --scenario it plays\n";
    return 2;
  }
  if (dl::defaultAssetsDir().empty()) {  // a binary copied away from its install or build tree
    std::cerr << "The game's assets are not beside it: neither ../share/games/dustline/assets nor ../assets "
                 "from its folder holds scenes (install it, or run it from the build tree)\n";
    return 2;
  }
  if (o.headless && !o.window.screenshot.empty()) {
    std::cerr << "--screenshot needs a window: run without --headless\n";
    return 2;
  }
  if (o.headless) return runHeadless(o);
  return runWindow(o);
}
