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
  /// Opens the store file, creating it and its folders when missing. Never fails;
  /// every trouble is logged as a warning and left as a notice for the player:
  ///  - a damaged file (not a database, a failed quick check, a foreign layout) is
  ///    moved aside to "<file>.damaged-<UTC time>" with its -wal and -shm files,
  ///    and replaced by a fresh store;
  ///  - a -wal holding committed frames that SQLite could not use (more than a
  ///    torn last frame) is kept as "<file>-wal.damaged-<UTC time>"; the store
  ///    goes on from what could be read;
  ///  - a file that can be read but not written (read-only file, folder or disk,
  ///    or held by another game) is read through a private copy into a
  ///    MemoryStore, leaving the disk untouched;
  ///  - when no file can be used at all (the folder cannot be made) the result is
  ///    an empty MemoryStore.
  /// Hence the result is a Store, not necessarily a SqliteStore.
  static std::unique_ptr<Store> open(const std::filesystem::path& file);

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
