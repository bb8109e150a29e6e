#pragma once
// A throwaway assets folder with a build list and scene files, and an engine
// running on it. Probe components record their calls into recordedCalls().
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace dl::test {

namespace fs = std::filesystem;

/// Calls recorded by probe components, in order, e.g. "Crate:start".
inline std::vector<std::string>& recordedCalls() {
  static std::vector<std::string> calls;
  return calls;
}

inline void record(const std::string& call) { recordedCalls().push_back(call); }

inline long countRecorded(const std::string& call) {
  return std::count(recordedCalls().begin(), recordedCalls().end(), call);
}

/// Whether any log line holds `fragment`.
inline bool logged(std::string_view fragment) {
  for (const std::string& line : Log::lines())
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

/// An empty assets folder under the temp directory, removed with the object.
class TempAssets {
 public:
  TempAssets() {
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("dustline-core-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "resources");
    writeBuildList();
  }
  ~TempAssets() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const fs::path& root() const { return root_; }

  /// Writes a file under the assets root and returns its full path.
  fs::path write(const fs::path& relative, std::string_view text) const {
    fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << text;
    return file;
  }

  int sceneCount() const { return static_cast<int>(buildList_.size()); }

  /// Writes scenes/<file> and gives it the next scene number in the build list.
  fs::path addScene(const std::string& file, std::string_view text) {
    buildList_.push_back(file);
    writeBuildList();
    return write(fs::path("scenes") / file, text);
  }

 private:
  void writeBuildList() const {
    std::string list = "{\"scenes\": [";
    for (size_t i = 0; i < buildList_.size(); ++i) list += (i ? ", \"" : "\"") + buildList_[i] + "\"";
    write("scenes/build.json", list + "]}");
  }

  fs::path root_;
  std::vector<std::string> buildList_;
};

/// A test with a fresh log, record and seed, and an engine started on its own assets.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    Log::clear();
    recordedCalls().clear();
    Random::seed(1);
  }

  /// Starts the engine on the scenes added so far, with none loaded.
  Engine& startEngine() {
    engine_ = std::make_unique<Engine>(assets.root());
    return *engine_;
  }

  /// Adds `sceneText` as scenes/main.json after any scenes added before, starts the engine and loads it.
  Engine& startEngine(std::string_view sceneText) {
    int index = assets.sceneCount();
    assets.addScene("main.json", sceneText);
    startEngine();
    engine_->loadSceneNow(engine_->sceneFile(index), index);
    return *engine_;
  }

  Engine& engine() { return *engine_; }

  void runFrames(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine_->tick(dt);
  }

  Object* find(const std::string& path) const { return engine_->activeScene()->find(path); }

  template <typename T>
  T* component(const std::string& path) const {
    Object* o = find(path);
    return o ? o->getComponent<T>() : nullptr;
  }

  TempAssets assets;

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace dl::test
