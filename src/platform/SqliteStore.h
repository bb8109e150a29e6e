#pragma once
// The progress store on disk: one SQLite file, normally defaultProgressStorePath().
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dl {

/// Every write is committed before it returns (autocommit in WAL mode), so a
/// crash or a kill never loses a value already written; there is nothing to flush.
/// Floats are kept as their 32-bit pattern in an integer column: SQLite's REAL
/// turns NaN into NULL and may drop the sign of -0.0, the pattern never changes.
class SqliteStore : public Store {
 public:
  /// Opens the store file, creating it and its folders when missing. Never fails:
  /// a damaged file (not a database, a failed quick check, a foreign layout) is
  /// moved aside to "<file>.damaged-<UTC time>" with its -wal and -shm files,
  /// logged, and replaced by a fresh store. When no file can be used at all
  /// (read-only folder, locked or unreadable file) the reason is logged and a
  /// MemoryStore is returned, leaving whatever is on disk untouched. Hence the
  /// result is a Store, not necessarily a SqliteStore.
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

 private:
  SqliteStore(std::filesystem::path file, sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* upsert,
              sqlite3_stmt* clear);
  /// Runs the lookup of key as kind; true when select_ now sits on its row.
  bool seek(const std::string& key, const char* kind);
  /// Binds key and kind to upsert_ (whose value is already bound) and runs it.
  void write(const std::string& key, const char* kind);
  /// Logs a failed read or write once per distinct error, not once per frame.
  void report(const std::string& action);

  std::filesystem::path file_;
  sqlite3* db_;
  sqlite3_stmt* select_;
  sqlite3_stmt* upsert_;
  sqlite3_stmt* clear_;
  std::string lastError_;
};

}  // namespace dl
