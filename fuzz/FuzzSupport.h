#pragma once
// What the fuzz targets share: one engine on the game's assets, made once per
// process, and a private folder for inputs that must be files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Engine.h"

namespace dl::fuzz {

/// The engine every target runs against: the game's assets, a memory store, no log echo.
Engine& engine();

/// A folder of this process's own, removed at exit.
const std::filesystem::path& workDir();

/// Writes `data` to `file` (under workDir()), replacing what was there.
void writeFile(const std::filesystem::path& file, std::string_view data);

inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace dl::fuzz
