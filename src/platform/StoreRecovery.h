#pragma once
// What the progress store does about the files it finds before SQLite opens
// them: their bytes are read first (opening drops what SQLite cannot verify and
// rewrites the log's index), checked against each other, and what a damaged set
// of files still holds is saved, with every loss told.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Store.h"

namespace dl {

/// The store's file, its -wal and its -shm as they were found (absent ones empty).
struct FoundFiles {
  std::optional<std::string> main, log, index;

  static FoundFiles read(const std::filesystem::path& file);
  /// The database a reader would see: the file with the log's usable frames on it.
  std::string image() const;
  /// A missing or empty file beside a log that holds committed frames: SQLite
  /// would throw the log away.
  bool onlyTheLogHoldsTheStore() const;
};

/// What the files said of progress that cannot be had back.
struct LogLoss {
  /// Commits the index counts (or the log shows) that the log no longer yields.
  int64_t frames = 0;
  /// The keys whose latest values sat in the frames that are still there but unusable.
  std::vector<std::string> keys;
};

class StoreRecovery {
 public:
  /// "20270103T225812Z": names what is moved aside, sorting by time.
  static std::string utcStamp();
  /// The bytes of a regular file; nothing for a folder or a file that cannot be read.
  static std::optional<std::string> readFile(const std::filesystem::path& file);
  static std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix);
  /// "<base>", else "<base>-2", "-3" ...: the first name no earlier move has used,
  /// for the file and for each of the side files that go with it.
  static std::filesystem::path freeName(const std::string& base, const std::vector<std::string>& sides);
  /// Moves the file, then its side files, to "<file>.damaged-<time>", so SQLite can
  /// still read the copy whole. Returns the new name.
  static std::filesystem::path moveAside(const std::filesystem::path& file, std::error_code& ec);

  /// Writes the store that only the log still holds as the file (written aside,
  /// synced and renamed), then moves the log aside as "<file>-wal.damaged-<time>".
  /// False (with a warning) when it cannot be written.
  static bool rebuildFromLog(const std::filesystem::path& file, const FoundFiles& found);

  /// What the log lost, judged from the index's frame count and the log itself; a
  /// torn last frame with no index to say it was committed is no loss (a kill
  /// during a write leaves one). `current` reads the values the store now holds.
  static LogLoss logLoss(const FoundFiles& found, Store& current);

  /// Keeps the log as found beside the store (unless `canKeep` is false) and
  /// tells the player and the log what was lost.
  static void tellLogLoss(const std::filesystem::path& file, const FoundFiles& found, const LogLoss& loss,
                          Store& notices, bool canKeep);

  /// "cash, gasolineAmount and 3 more (named in the game's log)": at most a few
  /// keys by name, for the player's notice.
  static std::string keyList(const std::vector<std::string>& keys);
  /// Every key, for the log.
  static std::string allKeys(const std::vector<std::string>& keys);
};

}  // namespace dl
