#pragma once
// Where the game keeps its files on this machine, after the XDG base directories.
#include <filesystem>
#include <system_error>

namespace dl {

/// File name of the progress store inside the data directory.
inline constexpr const char* kProgressStoreFileName = "progress.db";
/// File name of the game's log, in the state directory (or beside the progress in a
/// --data-dir); the last runs' logs are kept beside it.
inline constexpr const char* kLogFileName = "dustline.log";

/// $XDG_DATA_HOME/dustline when XDG_DATA_HOME is set and absolute, else
/// $HOME/.local/share/dustline. Not created here.
std::filesystem::path defaultDataDir();
/// $XDG_CACHE_HOME/dustline when XDG_CACHE_HOME is set and absolute, else
/// $HOME/.cache/dustline. Not created here.
std::filesystem::path defaultCacheDir();
/// Creates `dir` and the folders above it that are missing, each readable only by
/// the player (0700): saves and logs are nobody else's business.
bool makePrivateFolders(const std::filesystem::path& dir, std::error_code& ec);
/// $XDG_STATE_HOME/dustline when XDG_STATE_HOME is set and absolute, else
/// $HOME/.local/state/dustline: the log of a game on the default data folder.
std::filesystem::path defaultStateDir();
/// Where this run keeps the cache called `name`: defaultCacheDir()/name, or
/// nothing (empty: no cache) in a run that keeps no files.
std::filesystem::path runCacheDir(const char* name);
/// A run on a memory store, or a second game on a data folder, keeps no caches.
void keepNoCaches(bool none);
/// defaultDataDir() / kProgressStoreFileName.
std::filesystem::path defaultProgressStorePath();
/// Where an installed game keeps its assets: EXE/../../share/games/dustline/assets (so
/// /usr/games/dustline reads /usr/share/games/dustline/assets). Empty when that folder holds no
/// scenes.
std::filesystem::path installedAssetsDir(const std::filesystem::path& executable);
/// Where a game in the build tree finds them: EXE/../../assets, the link the build makes to
/// the source's assets (build/src/dustline reads build/assets). Empty when it holds no scenes.
std::filesystem::path buildTreeAssetsDir(const std::filesystem::path& executable);
/// The installed assets of the running executable, else the build tree's; empty when neither
/// holds scenes. No source folder is compiled in, so the binary is the same wherever it was built.
std::filesystem::path defaultAssetsDir();

}  // namespace dl
