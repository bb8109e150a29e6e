// One frame of the gameplay scene as it starts (a few lions and deer grazing on
// its navigation mesh), and with whole herds of extra deer spawned on the mesh.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/navigation/Navigation.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGameplayScene = 1;

// The walkable ground around the start area, in world coordinates.
constexpr float kMinX = 960, kMaxX = 1440, kMinZ = -480, kMaxZ = 690, kGroundY = 209.5f;

std::unique_ptr<dl::Engine> gameplayScene() {
  auto engine = std::make_unique<dl::Engine>();
  engine->loadSceneNow(engine->sceneFile(kGameplayScene), kGameplayScene);
  return engine;
}

// Deer spread over the whole ground, each on a mesh point under a herd object.
void spawnDeer(dl::Engine& engine, int count) {
  dl::Object* herd = engine.createObject("Herd");
  dl::Object* deer = engine.resources().loadTemplate("Deer");
  dl::Random::seed(3);
  for (int placed = 0; placed < count;) {
    dl::Vec3 around{dl::Random::range(kMinX, kMaxX), kGroundY, dl::Random::range(kMinZ, kMaxZ)};
    dl::Vec3 on;
    if (!dl::Navigation::samplePosition(around, 2, on)) continue;
    engine.instantiate(*deer, on, {}, herd);
    ++placed;
  }
}

void runFrames(benchmark::State& state, int extraDeer) {
  auto engine = gameplayScene();
  if (extraDeer > 0) spawnDeer(*engine, extraDeer);
  for (int i = 0; i < 120; ++i) engine->tick(kFrame);  // started, grazing and walking
  for (auto _ : state) {
    engine->tick(kFrame);
    dl::Log::clear();
  }
  state.counters["physics_ms"] = engine->frameTimes().physics * 1000;
  state.counters["navigation_ms"] = engine->frameTimes().navigation * 1000;
}

void BM_GameplayFrame(benchmark::State& state) { runFrames(state, 0); }
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond);

void BM_GameplayFrameWithDeer(benchmark::State& state) { runFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_GameplayFrameWithDeer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
