#pragma once
// Copies of the progress file as the last good launches found it, beside it as
// <file>.backup-1 (the last) to <file>.backup-3: a store damaged past saving is
// filled in from the newest of them that still reads whole.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Store.h"

struct sqlite3;

namespace dl {

class StoreBackups {
 public:
  static constexpr int kGenerations = 3;

  /// The path of generation `n` (1 is the newest).
  static std::filesystem::path path(const std::filesystem::path& file, int n);

  /// After a good opening of `db`, the store `file`: its rows as they stand become
  /// backup 1, written aside and renamed, and the older move along, the oldest
  /// going. Nothing moves when backup 1 already holds the same. A failure (a
  /// full disk) is logged and leaves the backups as they were.
  static void keep(sqlite3* db, const std::filesystem::path& file);

  struct Backup {
    std::vector<StoredEntry> rows;
    std::filesystem::path from;
    /// When it was made, in UTC, as the player is told: "2027-01-03 22:58 UTC".
    std::string madeAt;
  };
  /// The newest backup whose progress table reads whole.
  static std::optional<Backup> newest(const std::filesystem::path& file);
};

}  // namespace dl
