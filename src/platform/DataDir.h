#pragma once
// Where the game keeps its files on this machine, after the XDG base directories.
#include <filesystem>

namespace dl {

/// File name of the progress store inside the data directory.
inline constexpr const char* kProgressStoreFileName = "progress.db";

/// $XDG_DATA_HOME/dustline when XDG_DATA_HOME is set and absolute, else
/// $HOME/.local/share/dustline. Not created here.
std::filesystem::path defaultDataDir();
/// $XDG_CACHE_HOME/dustline when XDG_CACHE_HOME is set and absolute, else
/// $HOME/.cache/dustline. Not created here.
std::filesystem::path defaultCacheDir();
/// defaultDataDir() / kProgressStoreFileName.
std::filesystem::path defaultProgressStorePath();

}  // namespace dl
