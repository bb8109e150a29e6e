#pragma once
// Engine tests for the publisher services: the game's real templates copied into
// the test's assets, a services settings asset of the test's own, the address
// opener kept headless (nothing is ever launched), and a frame pump for replies
// that come from another thread.
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "frontend/LoadingScreenSettings.h"
#include "platform/EngineFixture.h"
#include "platform/net/UrlOpener.h"

namespace dl::test {

class ServicesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    wasHeadless_ = UrlOpener::headless();
    UrlOpener::setHeadless(true);
    LoadingScreenSettings::sceneNumber = 0;
    LoadingScreenSettings::loadingCallback = nullptr;
  }
  void TearDown() override { UrlOpener::setHeadless(wasHeadless_); }

  /// Copies a file of the game's own assets folder into the test's.
  void copyGameAsset(const std::string& relative) {
    std::ifstream in(std::filesystem::path(DUSTLINE_ASSETS_DIR) / relative, std::ios::binary);
    assets.write(relative, std::string(std::istreambuf_iterator<char>(in), {}));
  }

  /// Writes the services settings asset; `fields` are JSON members without braces.
  void writeSettings(const std::string& fields) {
    assets.write("resources/BrambleSettings.json", "{\"settings\": {" + fields + "}}");
  }

  /// Runs frames, giving the network worker time between them, until `done`
  /// holds; false after ten seconds.
  bool pumpUntil(const std::function<bool()>& done, float dt = kFrame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runFrames(1, dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  /// Runs frames of `dt` until `seconds` of game time have passed.
  void runSeconds(float seconds, float dt = 0.05f) { runFrames(static_cast<int>(seconds / dt + 0.5f), dt); }

  static constexpr const char* kEmptyScene = R"({"objects": []})";

 private:
  bool wasHeadless_ = false;
};

}  // namespace dl::test
