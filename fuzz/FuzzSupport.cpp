/*
 * Gives fuzz targets one engine and one private temp folder per process, each made on first use,
 * and puts input bytes on disk.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/Log.h"

namespace dl::fuzz {

namespace {
struct WorkDir {
  std::filesystem::path path;
  WorkDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dustline-fuzz-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern then holds the real folder's name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a fuzzing folder");
    path = pattern;
  }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

Engine& engine() {
  static Engine* made = [] {
    Log::setEcho(false);
    return new Engine();  // lives for the process: components look it up until exit
  }();
  return *made;
}

const std::filesystem::path& workDir() {
  static const WorkDir dir;
  return dir.path;
}

void writeFile(const std::filesystem::path& file, std::string_view data) {
  std::filesystem::create_directories(file.parent_path());
  // The unnamed stream closes as this statement ends, so the bytes are flushed before the caller
  // opens the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace dl::fuzz
