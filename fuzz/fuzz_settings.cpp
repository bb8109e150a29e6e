// The services' settings asset, read from a file of any content: defaults where a
// value cannot be used, and transfer limits a request can take.
#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "services/BrambleSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::fuzz::engine();
  dl::fuzz::writeFile(dl::fuzz::workDir() / "resources" / "BrambleSettings.json", dl::fuzz::text(data, size));
  dl::Resources resources(dl::fuzz::workDir());  // a fresh one: resources keep what they have read
  if (const nlohmann::json* settings = resources.settings("BrambleSettings")) {
    const dl::HttpSettings http = BrambleSettings::Read(*settings).httpSettings();
    if (http.connectTimeout.count() <= 0 || http.totalTimeout.count() <= 0) __builtin_trap();
  }
  dl::Log::clear();
  return 0;
}
