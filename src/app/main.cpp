// dustline: the game. With --headless it plays a scenario script instead of opening a window.
// In a window, --scenario lets a script drive the run, and --screenshot with --frames
// shows what the game draws after a number of frames.
#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/DataDir.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/SqliteStore.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/net/UrlOpener.h"
#include "platform/window/GameWindow.h"

namespace {

// Filled by the command line parser in main and only read afterwards. The window's own switches
// are bound straight into the nested window options.
struct Options {
  bool headless = false;
  std::string scenario;
  std::string sceneFile;
  std::string dataDir;
  bool memoryStore = false;
  uint32_t seed = 0;
  bool seeded = false;
  bool echoLog = false;
  dl::WindowOptions window;
};

// The memory store wins over a data folder: with both given, the folder is ignored and nothing is
// written to disk.
std::unique_ptr<dl::Store> openStore(const Options& o) {
  if (o.memoryStore) return std::make_unique<dl::MemoryStore>();
  std::filesystem::path dir = o.dataDir.empty() ? dl::defaultDataDir() : std::filesystem::path(o.dataDir);
  return dl::SqliteStore::open(dir / dl::kProgressStoreFileName);
}

// Returns the scenario's own status as the exit code, or 2 when no script was given.
int runHeadless(const Options& o) {
  dl::UrlOpener::setHeadless(true);  // addresses are logged, never opened, and services stay offline
  dl::Engine engine;
  engine.setStore(openStore(o));
  dl::Log::setEcho(o.echoLog);
  if (!o.scenario.empty()) {
    dl::ScenarioRunner runner(engine, std::cout);
    int status = runner.run(o.scenario);
    engine.quit();
    return status;
  }
  std::cerr << "--headless needs --scenario FILE\n";
  return 2;
}

int runWindow(const Options& o) {
  dl::Engine engine;
  engine.setStore(openStore(o));
  dl::Log::setEcho(o.echoLog);
  dl::WindowOptions window = o.window;
  // The scene file and script are parsed outside the nested options, so they are copied over here;
  // without this the window would not get them.
  window.sceneFile = o.sceneFile;
  window.scenario = o.scenario;
  int status = 0;
  try {
    status = dl::GameWindow(engine, window).run();
  } catch (const dl::WindowError& e) {
    // Only a window failure is turned into exit code 2 here; other exceptions pass on to the
    // caller.
    std::cerr << "No window: " << e.what() << " (--headless runs without one)\n";
    return 2;
  }
  engine.quit();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Dustline: a survival and driving game"};
  app.add_flag("--headless", o.headless, "Run without a window (with --scenario)");
  app.add_option("--scenario", o.scenario, "Scenario script to play (in the window unless --headless)")
      ->check(CLI::ExistingFile);
  app.add_option("--scene-file", o.sceneFile, "Open this scene file instead of scene 0");
  app.add_option("--data-dir", o.dataDir, "Folder of the saved progress");
  app.add_flag("--memory-store", o.memoryStore, "Keep progress in memory only");
  // The callback runs only when the option is present, which tells an explicit seed of 0 from no
  // seed at all.
  app.add_option("--seed", o.seed, "Seed of the random numbers")->each([&](const std::string&) { o.seeded = true; });
  app.add_flag("--log", o.echoLog, "Print the game's log to stderr");
  app.add_option("--screenshot", o.window.screenshot, "Write what the window shows at the end as a PNG file");
  app.add_option("--frames", o.window.frames, "Frames to run in the window (after the script), at 60 a second")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--stats", o.window.stats, "Show frame times, and print their summary at the end");
  // Returns from main by itself after a parse error or a help request.
  CLI11_PARSE(app, argc, argv);
  // Seeding comes before either run builds its engine, so draws made during start-up follow the
  // seed too.
  if (o.seeded) dl::Random::seed(o.seed);
  if (o.headless) return runHeadless(o);
  return runWindow(o);
}
