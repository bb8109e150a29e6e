// The gameplay scene as it starts (a few lions and deer grazing on its
// navigation mesh): one frame, ten game minutes, and whole herds of extra deer
// spawned on the mesh with what each extra deer costs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SqliteStore.h"
#include "platform/navigation/Navigation.h"

namespace {

// Processor seconds so far: on a busy machine the wall clock also counts the
// time others had the processor.
double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGameplayScene = 1;
constexpr int kSettleFrames = 120;  // started, grazing and walking
constexpr int kBaselineFrames = 3000;

// Where extra deer go, in world coordinates: spread over the walkable ground
// around the start area, or packed into a square of 100 m by the house.
struct Area {
  float minX, maxX, minZ, maxZ;
};
constexpr Area kSpread{960, 1440, -480, 690};
constexpr Area kPacked{1150, 1250, 300, 400};
constexpr float kGroundY = 209.5f;

std::unique_ptr<dl::Engine> gameplayScene() {
  auto engine = std::make_unique<dl::Engine>();
  engine->loadSceneNow(engine->sceneFile(kGameplayScene), kGameplayScene);
  return engine;
}

// Deer over the area, each on a mesh point under a herd object.
void spawnDeer(dl::Engine& engine, int count, Area area) {
  dl::Object* herd = engine.createObject("Herd");
  dl::Object* deer = engine.resources().loadTemplate("Deer");
  dl::Random::seed(3);
  for (int placed = 0; placed < count;) {
    dl::Vec3 around{dl::Random::range(area.minX, area.maxX), kGroundY, dl::Random::range(area.minZ, area.maxZ)};
    dl::Vec3 on;
    if (!dl::Navigation::samplePosition(around, 2, on)) continue;
    engine.instantiate(*deer, on, {}, herd);
    ++placed;
  }
}

void tick(dl::Engine& engine) {
  engine.tick(kFrame);
  dl::Log::clear();
}

// Seconds per frame of the plain scene, measured once per process.
double baselineFrame() {
  static const double seconds = [] {
    auto engine = gameplayScene();
    for (int i = 0; i < kSettleFrames; ++i) tick(*engine);
    double start = cpuSeconds();
    for (int i = 0; i < kBaselineFrames; ++i) tick(*engine);
    return (cpuSeconds() - start) / kBaselineFrames;
  }();
  return seconds;
}

// Counters are averages over every measured frame, frames without a fixed step included.
void runFrames(benchmark::State& state, int extraDeer, Area area = kSpread) {
  // One engine at a time: the baseline's comes and goes before this one.
  const double baseline = extraDeer > 0 ? baselineFrame() : 0;
  auto engine = gameplayScene();
  if (extraDeer > 0) spawnDeer(*engine, extraDeer, area);
  for (int i = 0; i < kSettleFrames; ++i) tick(*engine);
  double physics = 0, navigation = 0, total = 0;
  for (auto _ : state) {
    double start = cpuSeconds();
    tick(*engine);
    total += cpuSeconds() - start;
    physics += engine->frameTimes().physics;
    navigation += engine->frameTimes().navigation;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["physics_ms"] = physics / frames * 1e3;
  state.counters["navigation_ms"] = navigation / frames * 1e3;
  if (extraDeer > 0) state.counters["per_deer_us"] = (total / frames - baseline) / extraDeer * 1e6;
}

void BM_GameplayFrame(benchmark::State& state) { runFrames(state, 0); }
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

// The cost of one extra deer is the frame with the herd less the plain frame, in
// processor time.
void BM_GameplayFrameWithDeer(benchmark::State& state) { runFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_GameplayFrameWithDeer)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same herds packed into a square of 100 m: every deer has others near it.
void BM_GameplayFrameWithPackedDeer(benchmark::State& state) {
  runFrames(state, static_cast<int>(state.range(0)), kPacked);
}
BENCHMARK(BM_GameplayFrameWithPackedDeer)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Ten game minutes of the scene, headless, on the SQLite store the game plays on
// (in a fresh folder each time); the scene's load is not counted.
// times_real_time: game time over wall time.
void BM_GameplayTenMinutes(benchmark::State& state) {
  constexpr int kFrames = 36000;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dustline-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    auto engine = std::make_unique<dl::Engine>();
    engine->setStore(dl::SqliteStore::open(folder / "progress.db"));
    engine->loadSceneNow(engine->sceneFile(kGameplayScene), kGameplayScene);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) tick(*engine);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
  state.counters["times_real_time"] =
      benchmark::Counter(kFrames * kFrame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// A rate over wall time, not processor time: the store's writes wait on the disk.
BENCHMARK(BM_GameplayTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace
