// A scene file of any content is either refused with a SceneError, or loaded, brought
// to life and played for a frame, then unloaded again.
#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlOpener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Engine& engine = dl::fuzz::engine();
  static const bool offline = [] {
    dl::UrlOpener::setHeadless(true);
    dl::HttpClient::setReplayed(true);  // a fuzzed service never reaches the network
    return true;
  }();
  (void)offline;
  const auto file = dl::fuzz::workDir() / "scenes" / "fuzzed.json";
  const auto empty = dl::fuzz::workDir() / "scenes" / "empty.json";
  dl::fuzz::writeFile(file, dl::fuzz::text(data, size));
  try {
    engine.loadSceneNow(file);
    engine.tick(1.0f / 60);
    engine.tick(1.0f / 60);
  } catch (const dl::SceneError&) {
  }
  if (!std::filesystem::exists(empty)) dl::fuzz::writeFile(empty, R"({"objects": []})");
  engine.loadSceneNow(empty);  // the fuzzed scene is torn down as a scene change does
  engine.tick(1.0f / 60);
  dl::Log::clear();
  return 0;
}
