/*
 * Works out the folders and files a run uses: per-user places come from an XDG variable or the
 * home directory, assets from where the executable lies. The path functions only compute;
 * makePrivateFolders is the one that creates anything. Cache paths also depend on a process-wide
 * flag, so keepNoCaches has to run before the runCacheDir calls it should affect.
 */
#include "platform/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>

namespace dl {

namespace {

constexpr const char* kAppDirName = "dustline";

std::filesystem::path homeDir() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as missing: joined with ".local/share" it would give a relative path.
  if (home && *home) return home;
  // A service or a stripped environment may lack HOME; the password entry still knows.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::current_path();
}

// The XDG rules say a relative value is invalid and must be ignored.
std::filesystem::path baseDir(const char* variable, const std::filesystem::path& besideHome) {
  const char* value = std::getenv(variable);
  if (value && std::filesystem::path(value).is_absolute()) return value;
  return homeDir() / besideHome;
}

}  // namespace

std::filesystem::path defaultDataDir() {
  return baseDir("XDG_DATA_HOME", ".local/share") / kAppDirName;
}

std::filesystem::path defaultStateDir() { return baseDir("XDG_STATE_HOME", ".local/state") / kAppDirName; }

namespace {
bool noCaches = false;
}

void keepNoCaches(bool none) { noCaches = none; }

std::filesystem::path runCacheDir(const char* name) { return noCaches ? std::filesystem::path() : defaultCacheDir() / name; }

std::filesystem::path defaultCacheDir() { return baseDir("XDG_CACHE_HOME", ".cache") / kAppDirName; }

bool makePrivateFolders(const std::filesystem::path& dir, std::error_code& ec) {
  ec.clear();
  if (dir.empty() || std::filesystem::is_directory(dir, ec)) return !ec;
  // Parents come first: with only a present, a/b/c makes b, then c. The root is its own parent, so
  // the comparison ends the climb.
  if (dir.has_parent_path() && dir.parent_path() != dir && !makePrivateFolders(dir.parent_path(), ec)) return false;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  // EEXIST may mean a plain file of that name, so the path is looked at again. This look also
  // replaces whatever the first one left in ec for a missing folder.
  if (!std::filesystem::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  return !ec;
}

std::filesystem::path defaultProgressStorePath() {
  return defaultDataDir() / kProgressStoreFileName;
}

namespace {

std::filesystem::path ifHoldsScenes(const std::filesystem::path& assets) {
  std::error_code error;
  // With the error argument, a missing folder gives an empty path instead of an exception.
  return std::filesystem::is_directory(assets / "scenes", error) ? assets : std::filesystem::path();
}

}  // namespace

std::filesystem::path installedAssetsDir(const std::filesystem::path& executable) {
  return ifHoldsScenes(executable.parent_path().parent_path() / "share/games" / kAppDirName / "assets");
}

std::filesystem::path buildTreeAssetsDir(const std::filesystem::path& executable) {
  return ifHoldsScenes(executable.parent_path().parent_path() / "assets");
}

std::filesystem::path defaultAssetsDir() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  std::filesystem::path installed = installedAssetsDir(executable);
  return installed.empty() ? buildTreeAssetsDir(executable) : installed;
}

}  // namespace dl
