#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// A store file in its own temp folder, removed when the benchmark ends.
class BenchStore {
 public:
  explicit BenchStore(const std::string& name)
      : dir_(fs::temp_directory_path() / ("dustline-store-bench-" + name + "-" + std::to_string(getpid()))),
        store_(dl::SqliteStore::open(dir_ / "progress.db")) {}
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  dl::Store& operator*() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<dl::Store> store_;
};

// A purchase or a pickup: one committed write.
void BM_StoreSetInt(benchmark::State& state) {
  BenchStore store("set");
  int cash = 0;
  for (auto _ : state) (*store).setInt("cash", ++cash);
}
BENCHMARK(BM_StoreSetInt);

// The controller reads the cash every frame.
void BM_StoreGetInt(benchmark::State& state) {
  BenchStore store("get");
  (*store).setInt("cash", 200);
  for (auto _ : state) benchmark::DoNotOptimize((*store).getInt("cash"));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
