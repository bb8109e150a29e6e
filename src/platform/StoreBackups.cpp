/*
 * Rotates whole copies of the database taken through an open SQLite connection, and reads them
 * back as plain rows. A copy is first made under a separate name, so the numbered generations move
 * only once a complete new one exists. Reading back needs no open store: the bytes of each
 * generation, newest first, go through tableRows until one reads to its end.
 */
#include "platform/StoreBackups.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include "platform/Log.h"
#include "platform/StoreRecovery.h"
#include "platform/StoreSalvage.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// Uses the modification time, which a rename leaves alone, so a copy keeps its date as it moves
// along the generations.
std::string madeAt(const fs::path& file) {
  std::error_code ec;
  const auto written = fs::last_write_time(file, ec);
  if (ec) return "an earlier launch";
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

// VACUUM INTO writes a whole, compact copy from one read transaction.
bool copyInto(sqlite3* db, const fs::path& copy) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &stmt, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(stmt, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
  const bool done = sqlite3_step(stmt) == SQLITE_DONE;
  sqlite3_finalize(stmt);
  if (!done) Log::warning("Cannot back up the progress store to " + copy.string() + ": " + sqlite3_errmsg(db));
  return done;
}

}  // namespace

fs::path StoreBackups::path(const fs::path& file, int n) {
  return fs::path(file.string() + ".backup-" + std::to_string(n));
}

void StoreBackups::keep(sqlite3* db, const fs::path& file) {
  const fs::path fresh(file.string() + ".backup-new");
  std::error_code ec;
  // VACUUM INTO refuses a target that already holds data, so a copy left by a launch cut short has
  // to go first.
  fs::remove(fresh, ec);
  if (!copyInto(db, fresh)) {
    fs::remove(fresh, ec);
    return;
  }
  if (StoreRecovery::readFile(fresh) == StoreRecovery::readFile(path(file, 1))) {  // a launch that changed nothing since
    fs::remove(fresh, ec);
    return;
  }
  fs::remove(path(file, kGenerations), ec);
  // Counts down so that no rename lands on a generation still to be moved: 2 becomes 3, then 1
  // becomes 2.
  for (int n = kGenerations - 1; n >= 1; --n) {
    if (fs::exists(path(file, n), ec)) fs::rename(path(file, n), path(file, n + 1), ec);
  }
  fs::rename(fresh, path(file, 1), ec);
  if (ec) Log::warning("Cannot keep the backup " + path(file, 1).string() + ": " + ec.message());
}

std::optional<StoreBackups::Backup> StoreBackups::newest(const fs::path& file) {
  for (int n = 1; n <= kGenerations; ++n) {
    const fs::path backup = path(file, n);
    auto bytes = StoreRecovery::readFile(backup);
    // A gap, such as a kill between the shift and the last rename leaves at 1, is passed over
    // without a warning.
    if (!bytes || bytes->empty()) continue;
    if (auto rows = tableRows(*bytes)) return Backup{std::move(*rows), backup, madeAt(backup)};
    Log::warning("The backup " + backup.string() + " cannot be read whole; passed over.");
  }
  return std::nullopt;
}

}  // namespace dl
