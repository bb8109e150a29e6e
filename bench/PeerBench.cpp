// The per-object workload we compare with other engines (bench/peer/ holds the
// same in the peer engine; scripts/bench-peer.sh runs both): every object has a
// routine that waits 0.001 s, so it resumes once a frame, and lowers a level by
// 0.0002 down to 0, and a per-frame update that counts and writes the count as
// text. 600 frames of 1/60 s. The bare loop does the same work without the
// engine: the limit the engine's own overhead is measured against.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Registration.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWait = 0.001f;
constexpr float kDrain = 0.0002f;

class PeerGauge : public dl::Component {
 public:
  float level = 1;
  int counter = 0;
  std::string text;

  void start() override { startRoutine(drain()); }
  void update() override { text = std::to_string(++counter); }

 private:
  dl::Routine drain() {
    for (;;) {
      co_await dl::WaitSeconds{kWait};
      level = std::max(0.0f, level - kDrain);
    }
  }
};

DL_COMPONENT(PeerGauge) { cls.field("level", &PeerGauge::level).field("counter", &PeerGauge::counter); }

// An assets folder with an empty build list, removed when the benchmark ends.
class PeerAssets {
 public:
  PeerAssets() : root_(fs::temp_directory_path() / ("dustline-peer-bench-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "scenes");
    std::ofstream(root_ / "scenes" / "build.json") << R"({"scenes": []})";
  }
  ~PeerAssets() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Wall and processor time of the measured frames: on a busy machine the wall
// clock also counts the time others had the processor.
struct Measured {
  double wall = 0, cpu = 0;
  template <typename F>
  void add(F&& run) {
    auto start = Clock::now();
    std::clock_t cpuStart = std::clock();
    run();
    cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
  }
};

// One iteration is the whole run of 600 frames; frame_us is one frame's share.
void reportFrames(benchmark::State& state, const Measured& m, int objects) {
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["frame_us"] = m.wall / frames * 1e6;
  state.counters["frame_cpu_us"] = m.cpu / frames * 1e6;
  state.counters["objects"] = objects;
}

void BM_PeerWorkload(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  PeerAssets assets;
  Measured measured;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<dl::Engine>(assets.root());
    for (int i = 0; i < objects; ++i) engine->createObject("Gauge")->addComponent<PeerGauge>();
    state.ResumeTiming();
    measured.add([&] {
      for (int f = 0; f < kFrames; ++f) engine->tick(kFrame);
    });
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  reportFrames(state, measured, objects);
}
BENCHMARK(BM_PeerWorkload)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

struct BareGauge {
  float level = 1;
  int counter = 0;
  std::string text;
  double wakeAt = 0;
};

void BM_BareLoop(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Measured measured;
  for (auto _ : state) {
    std::vector<BareGauge> gauges(static_cast<size_t>(objects));
    double now = 0;
    // As the engine's routine: it starts in the first frame and waits from then.
    for (BareGauge& g : gauges) g.wakeAt = kFrame + kWait;
    measured.add([&] {
      for (int f = 0; f < kFrames; ++f) {
        now += kFrame;
        for (BareGauge& g : gauges) g.text = std::to_string(++g.counter);
        for (BareGauge& g : gauges) {
          if (now < g.wakeAt) continue;
          g.level = std::max(0.0f, g.level - kDrain);
          g.wakeAt = now + kWait;
        }
      }
    });
    benchmark::DoNotOptimize(gauges.data());
  }
  reportFrames(state, measured, objects);
}
BENCHMARK(BM_BareLoop)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
