#pragma once
// The progress store on disk: one SQLite file, normally defaultProgressStorePath().
#include <filesystem>
#include <memory>
#include <string>

#include "platform/MemoryStore.h"
#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dl {

/// Every write is committed before it returns (autocommit in WAL mode), so a
/// crash or a kill never loses a value already written; there is nothing to flush.
/// Reads are served from a copy in memory, read whole at opening and kept by every
/// write: the game is the file's only writer (one game per data folder), so the
/// copy always holds what the file holds, and a frame's reads never reach the disk.
/// Floats are kept as their 32-bit pattern in an integer column: SQLite's REAL
/// turns NaN into NULL and may drop the sign of -0.0, the pattern never changes.
class SqliteStore : public Store {
 public:
  /// Opens the store file, creating it and its folders (0700) when missing. Never
  /// fails; every trouble is logged as a warning and left as a notice for the player:
  ///  - a missing or empty file whose -wal holds committed frames is rebuilt from
  ///    them (SQLite would discard them), the -wal kept as "<file>-wal.damaged-<time>";
  ///  - a damaged file (not a database, a failed quick check, a foreign layout, a
  ///    damaged header) is moved aside to "<file>.damaged-<UTC time>" with its -wal
  ///    and -shm files; the fresh store gets every row that can still be read from
  ///    it, and what is missing from the newest backup that reads (StoreBackups);
  ///  - a missing or empty file with no log to rebuild it from is restored from the
  ///    newest backup, if there is one;
  ///  - a -wal that yields fewer commits than its -shm index counts, or holds
  ///    committed frames that cannot be used (more than a torn last frame when no
  ///    index says otherwise), is kept as "<file>-wal.damaged-<UTC time>", and the
  ///    keys whose changes were lost are named; the store goes on from what could
  ///    be read;
  ///  - a file that can be read but not written (read-only file, folder or disk,
  ///    a disk too full to open it) is read from its bytes into a MemoryStore,
  ///    leaving the disk untouched (no temp folder needed);
  ///  - when no file can be used at all (the folder cannot be made) the result is
  ///    an empty MemoryStore.
  /// A launch that found nothing wrong keeps the file as backup 1 (StoreBackups).
  /// Hence the result is a Store, not necessarily a SqliteStore.
  static std::unique_ptr<Store> open(const std::filesystem::path& file);
  /// The progress in `file` read into a MemoryStore without writing anything: not
  /// the file, not its side files (for a game that shares the folder with another).
  /// What cannot be read is told in its notices.
  static std::unique_ptr<Store> readOnlyCopy(const std::filesystem::path& file);

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  ~SqliteStore() override;

  int getInt(const std::string& key, int fallback = 0) override;
  float getFloat(const std::string& key, float fallback = 0.0f) override;
  std::string getString(const std::string& key, const std::string& fallback = "") override;
  void setInt(const std::string& key, int value) override;
  void setFloat(const std::string& key, float value) override;
  void setString(const std::string& key, const std::string& value) override;
  void clear() override;
  std::vector<StoredEntry> entries() override;
  /// Folds the -wal into the file and empties it, unless another game is reading.
  void checkpoint() override;

 private:
  SqliteStore(std::filesystem::path file, sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* clear);
  /// Binds key and kind to upsert_ (whose value is already bound) and runs it;
  /// false when the write failed and the store now keeps everything in memory.
  bool write(const std::string& key, const char* kind);
  /// After a failed write (a full disk): the rest of the run reads and writes
  /// only the copy in memory, so play stays consistent.
  void keepInMemory(int code);
  /// Logs a failed read or write once per distinct error, not once per frame.
  void report(const std::string& action);

  std::filesystem::path file_;
  sqlite3* db_;
  sqlite3_stmt* upsert_;
  sqlite3_stmt* clear_;
  std::string lastError_;
  MemoryStore cache_;
  bool onDisk_ = true;
};

}  // namespace dl
