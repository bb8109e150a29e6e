/*
 * Measures engine costs with Google Benchmark: a frame of 10,000 updating components, a frame of
 * 10,000 short waits, and the reload of a scene of 5,000 objects. The benchmarks declare their
 * temporary assets folder before the engine that reads it, so the engine is destroyed first and
 * the folder deleted after it. Both frame benchmarks run one tick before the timed loop, which
 * keeps start-up work out of the figures.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/Registration.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// Stands for a typical per-frame handler: reads the frame time and keeps a total.
class BenchTicker : public dl::Component {
 public:
  float odometer = 0;
  void update() override { odometer += dl::Time::deltaTime(); }
};

// sceneOf5000Objects names this type and field as text, so a rename has to reach both places.
DL_COMPONENT(BenchTicker) { cls.field("odometer", &BenchTicker::odometer); }

// Owns routines that wait a moment and go round again, like a gauge running down.
class BenchWaiter : public dl::Component {
 public:
  dl::Routine tick() {
    // 1 ms is shorter than the 16.7 ms frame, so the wait has run out by the next tick.
    for (;;) co_await dl::WaitSeconds{0.001f};
  }
};

// An assets folder with an empty build list, removed when the benchmark ends.
class BenchAssets {
 public:
  explicit BenchAssets(const std::string& name)
      : root_(fs::temp_directory_path() / ("dustline-engine-bench-" + name + "-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "scenes");
    write("scenes/build.json", R"({"scenes": []})");
  }
  ~BenchAssets() {
    std::error_code ec;
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    fs::remove_all(root_, ec);
  }
  fs::path write(const std::string& relative, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(root_ / relative, std::ios::trunc) << text;
    return root_ / relative;
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

void BM_FrameWith10000UpdatingComponents(benchmark::State& state) {
  BenchAssets assets("updates");
  dl::Engine engine(assets.root());
  for (int i = 0; i < 10000; ++i) engine.createObject("Ticker")->addComponent<BenchTicker>();
  engine.tick(kFrame);  // every component has started
  for (auto _ : state) engine.tick(kFrame);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000UpdatingComponents)->Unit(benchmark::kMillisecond);

void BM_FrameResuming10000ShortWaits(benchmark::State& state) {
  BenchAssets assets("routines");
  dl::Engine engine(assets.root());
  for (int owner = 0; owner < 100; ++owner) {
    auto* waiter = engine.createObject("Waiter")->addComponent<BenchWaiter>();
    // 100 owners with 100 routines each make the 10,000 waits.
    for (int i = 0; i < 100; ++i) waiter->startRoutine(waiter->tick());
  }
  engine.tick(kFrame);
  for (auto _ : state) engine.tick(kFrame);
  state.SetItemsProcessed(state.iterations() * engine.scheduler().routineCount());
}
BENCHMARK(BM_FrameResuming10000ShortWaits)->Unit(benchmark::kMillisecond);

// 1,000 roadside posts with four markers each, every object carrying one component.
std::string sceneOf5000Objects() {
  std::string text = R"({"objects": [)";
  for (int post = 0; post < 1000; ++post) {
    // JSON allows no trailing comma, so the separator goes before every post but the first.
    if (post) text += ",";
    std::string p = std::to_string(post);
    text += R"({"name": "Post)" + p + R"(", "position": [)" + p + R"(, 0, 0], "components": [{"type": "BenchTicker", "odometer": 1.5}], "children": [)";
    for (int m = 0; m < 4; ++m)
      text += std::string(m ? "," : "") + R"({"name": "Marker)" + std::to_string(m) +
              R"(", "components": [{"type": "BenchTicker"}]})";
    text += "]}";
  }
  return text + "]}";
}

void BM_LoadSceneFileOf5000Objects(benchmark::State& state) {
  BenchAssets assets("load");
  fs::path file = assets.write("scenes/roadside.json", sceneOf5000Objects());
  dl::Engine engine(assets.root());
  for (auto _ : state) engine.loadSceneNow(file);  // includes unloading the previous copy
  // 1,000 posts, each with itself and four markers, give 5,000 objects a load.
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_LoadSceneFileOf5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
