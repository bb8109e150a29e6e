// A scene file of any content is either loaded or refused with a SceneError.
#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Engine& engine = dl::fuzz::engine();
  const auto file = dl::fuzz::workDir() / "scenes" / "fuzzed.json";
  dl::fuzz::writeFile(file, dl::fuzz::text(data, size));
  try {
    dl::SceneLoader::loadScene(file, -1, engine.resources());
  } catch (const dl::SceneError&) {
  }
  dl::Log::clear();
  return 0;
}
