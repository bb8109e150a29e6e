#include "platform/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <set>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/StoreBackups.h"
#include "platform/StoreRecovery.h"
#include "platform/StoreSalvage.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// Bumped whenever the table changes; a file with any other number is not ours.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'text')),"
    " value ANY NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM progress WHERE key = ?1 AND kind = ?2";
constexpr const char* kUpsert = "REPLACE INTO progress(key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* kClear = "DELETE FROM progress";
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kText = "text";
// Long enough for a second game window to finish a write, short enough not to hang.
constexpr int kBusyTimeoutMs = 2000;

bool writable(const fs::path& file) { return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0; }

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, CloseDb>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

struct Opened {
  DbPtr db;
  StmtPtr select, upsert, clear;
};
struct Failure {
  bool damaged;  // the file's content is bad, as opposed to the file being out of reach
  std::string reason;
  int code = SQLITE_ERROR;
};
using Attempt = std::variant<Opened, Failure>;

Failure failure(sqlite3* db, const std::string& during) {
  int code = sqlite3_errcode(db);
  bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
  return {damaged, during + ": " + sqlite3_errmsg(db), code};
}

StmtPtr prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v3(db, sql, -1, flags, &stmt, nullptr);
  return StmtPtr(stmt);
}

// Runs a statement whose first row, if any, is a single text; returns it ("" if none).
std::optional<std::string> queryText(sqlite3* db, const char* sql) {
  StmtPtr stmt = prepare(db, sql);
  if (!stmt) return std::nullopt;
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE) return std::string();
  if (rc != SQLITE_ROW) return std::nullopt;
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  return std::string(text ? text : "");
}

std::optional<Failure> quickCheck(sqlite3* db) {
  auto verdict = queryText(db, "PRAGMA quick_check");
  if (!verdict) return failure(db, "quick check failed");
  if (*verdict != "ok") return Failure{true, "quick check: " + *verdict};
  return std::nullopt;
}

std::optional<Failure> exec(sqlite3* db, const char* sql, const std::string& during) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return std::nullopt;
  return failure(db, during);
}

// Creates the table in an empty file, or accepts a file already of our layout.
std::optional<Failure> ensureSchema(sqlite3* db) {
  auto version = queryText(db, "PRAGMA user_version");
  auto tables = queryText(db, "SELECT count(*) FROM sqlite_schema");
  if (!version || !tables) return failure(db, "cannot read the layout");
  if (*version == std::to_string(kSchemaVersion)) return std::nullopt;
  if (*version != "0" || *tables != "0") {
    return Failure{true, "unknown layout (version " + *version + ", " + *tables + " tables)"};
  }
  const std::string create = std::string("BEGIN; ") + kCreateTable +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT";
  return exec(db, create.c_str(), "cannot create the table");
}

// WAL lets a write commit with one append instead of rewriting the file, and a
// reader never blocks it. NORMAL sync in WAL mode survives any crash of the game;
// only a power cut can take back the last writes, and never corrupts the file.
std::optional<Failure> configure(sqlite3* db, const fs::path& file) {
  // SQLite quietly opens a write-protected file read-only; every save would fail.
  // A file this game may write that SQLite still takes as read-only has a damaged
  // header (its format version bytes), and is saved like any damaged file.
  if (sqlite3_db_readonly(db, "main") == 1) {
    if (writable(file))
      return Failure{true, "its header marks it for a newer game", SQLITE_CORRUPT};
    return Failure{false, "the file is read-only", SQLITE_READONLY};
  }
  auto mode = queryText(db, "PRAGMA journal_mode = WAL");
  if (!mode) return failure(db, "cannot switch to WAL");
  // A -wal cut back to what it holds after each restart leaves no stale frames behind.
  return exec(db, "PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = 0", "cannot set the sync mode");
}

Attempt prepareStatements(DbPtr db) {
  Opened opened{std::move(db), nullptr, nullptr, nullptr};
  sqlite3* raw = opened.db.get();
  const std::pair<StmtPtr*, const char*> statements[] = {
      {&opened.select, kSelect}, {&opened.upsert, kUpsert}, {&opened.clear, kClear}};
  for (auto [slot, sql] : statements) {
    *slot = prepare(raw, sql, SQLITE_PREPARE_PERSISTENT);
    if (*slot) continue;
    // "no such table" or "no such column": the file is a database, but not this one.
    Failure why = failure(raw, "wrong layout");
    why.damaged = why.damaged || sqlite3_errcode(raw) == SQLITE_ERROR;
    return why;
  }
  return opened;
}

Attempt openFile(const fs::path& file) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return failure(raw, "cannot open");
  // Until the file has passed its checks nothing may write to it, and closing must
  // not fold a leftover -wal into it: a damaged file is moved aside as it was found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  for (auto step : {quickCheck, ensureSchema}) {
    if (auto why = step(raw)) return *why;
  }
  Attempt attempt = prepareStatements(std::move(db));
  auto* opened = std::get_if<Opened>(&attempt);
  if (!opened) return attempt;
  if (auto why = configure(opened->db.get(), file)) return *why;
  sqlite3_db_config(opened->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return attempt;
}

// What the player is told of an error, without SQLite's words.
std::string plainReason(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "it is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another copy of the game is using it";
    default: return "it cannot be written";
  }
}

std::string plainReason(const std::error_code& folderTrouble) {
  if (folderTrouble == std::errc::not_a_directory || folderTrouble == std::errc::file_exists)
    return "a file stands where its folder should be";
  if (folderTrouble == std::errc::read_only_file_system) return "the disk is read-only";
  return "the folder cannot be made";
}

std::string folderOf(const fs::path& file) { return file.parent_path().string(); }

// A read-only folder (or disk) shows in SQLite's words only as a file it cannot
// open, and a full disk often only as an I/O error.
std::string plainReason(const fs::path& file, int code) {
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (access(folder.c_str(), W_OK) != 0 && errno == EROFS) return "the disk is read-only";
  if (access(folder.c_str(), W_OK) != 0) return "the folder is read-only";
  struct statvfs disk {};
  if (statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) return "the disk is full";
  return plainReason(code);
}


void put(Store& into, const StoredEntry& row) {
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) into.setInt(row.key, value);
        if constexpr (std::is_same_v<T, float>) into.setFloat(row.key, value);
        if constexpr (std::is_same_v<T, std::string>) into.setString(row.key, value);
      },
      row.value);
}

// Every row of the progress table, into another store (the copy in memory).
void copyRows(sqlite3* db, Store& into) {
  StmtPtr rows = prepare(db, "SELECT key, kind, value FROM progress");
  while (rows && sqlite3_step(rows.get()) == SQLITE_ROW) {
    auto text = [&](int column) {
      auto bytes = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), column));
      return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(rows.get(), column)));
    };
    const std::string key = text(0), kind = text(1);
    const int64_t number = sqlite3_column_int64(rows.get(), 2);
    if (kind == kInt) into.setInt(key, static_cast<int>(number));
    if (kind == kFloat) into.setFloat(key, std::bit_cast<float>(static_cast<uint32_t>(number)));
    if (kind == kText) into.setString(key, text(2));
  }
}

// `plain` is the reason in the player's words, `reason` in SQLite's or the system's.
std::unique_ptr<Store> inMemory(const fs::path& file, const std::string& reason, const std::string& plain) {
  Log::warning("Progress store " + file.string() + " cannot be used (" + reason +
               "); progress is kept in memory and lost when the game quits.");
  auto store = std::make_unique<MemoryStore>();
  store->addNotice("Your progress cannot be saved in " + folderOf(file) + " (" + plain +
                   "). You can play on, but nothing from this run will be kept.");
  return store;
}

struct Readout {
  size_t rows = 0;
  bool whole = false;  // the progress table read through to its end
};

// The files as found, read without SQLite touching them (it would write the -shm
// and drop what it cannot verify), into `into`; the log's losses are told, not kept.
Readout readFound(const fs::path& file, const FoundFiles& found, Store& into) {
  const std::string image = found.image();
  auto rows = tableRows(image);
  Readout readout{0, rows.has_value()};
  for (const StoredEntry& row : readout.whole ? *rows : salvageRows(image)) put(into, row), ++readout.rows;
  if (LogLoss loss = StoreRecovery::logLoss(found, into); loss.frames > 0)
    StoreRecovery::tellLogLoss(file, found, loss, into, false);
  return readout;
}

std::unique_ptr<Store> readOnly(const fs::path& file, const FoundFiles& found, const std::string& reason,
                                const std::string& plain) {
  auto store = std::make_unique<MemoryStore>();
  const Readout readout = readFound(file, found, *store);
  if (readout.rows == 0 && !readout.whole) return inMemory(file, reason + "; nothing in it can be read", plain);
  Log::warning("Progress store " + file.string() + " cannot be written (" + reason + "); its progress was read (" +
               std::to_string(readout.rows) +
               " values), and changes are kept in memory and lost when the game quits.");
  store->addNotice("Your saved progress in " + folderOf(file) + " was loaded, but it cannot be saved there (" +
                   plain + "). You can play on, but nothing from this run will be kept." +
                   (readout.whole ? "" : " Part of it is damaged: only " + std::to_string(readout.rows) +
                                             " saved values could be read."));
  return store;
}

// Rows of a damaged file found the new store; what they lack comes from the newest
// backup that reads, and the player learns how much came back from where.
void restoreDamaged(Store& store, const fs::path& file, const fs::path& aside, const FoundFiles& found) {
  const std::string image = found.image();
  auto whole = tableRows(image);
  const std::vector<StoredEntry> rows = whole ? *whole : salvageRows(image);
  std::set<std::string> have;
  for (const StoredEntry& row : rows) have.insert(row.key), put(store, row);
  std::vector<std::string> fromBackup;
  auto backup = whole ? std::nullopt : StoreBackups::newest(file);
  for (const StoredEntry& row : backup ? backup->rows : std::vector<StoredEntry>{}) {
    if (have.insert(row.key).second) put(store, row), fromBackup.push_back(row.key);
  }
  const std::string kept = " The damaged file was kept as " + aside.string() + ".";
  Log::warning("Progress store " + file.string() + ": " + std::to_string(rows.size()) +
               " values read back from the damaged file" +
               (!fromBackup.empty() ? ", " + std::to_string(fromBackup.size()) + " from " + backup->from.string() + " (" +
                             StoreRecovery::allKeys(fromBackup) + ")"
                       : "") +
               ".");
  if (rows.empty() && fromBackup.empty()) {
    store.addNotice("Your saved progress could not be read, so the game starts afresh. The old file was kept as " +
                    aside.string() + ".");
  } else if (whole) {
    store.addNotice("Your saved progress was damaged, but all " + std::to_string(rows.size()) +
                    " saved values were read back from it." + kept);
  } else {
    store.addNotice("Your saved progress was damaged. " + std::to_string(rows.size()) +
                    " saved values were read back from it" +
                    (fromBackup.empty() ? ""
                                        : ", and " + std::to_string(fromBackup.size()) + " taken from the backup of " +
                                              backup->madeAt + " (" + StoreRecovery::keyList(fromBackup) +
                                              ": what changed in them since then is lost)") +
                    "; anything else saved is lost." + kept);
  }
}

// A file gone or emptied while no log holds it: the newest backup stands in.
bool restoreMissing(Store& store, const fs::path& file) {
  auto backup = StoreBackups::newest(file);
  if (!backup) return false;
  for (const StoredEntry& row : backup->rows) put(store, row);
  Log::warning("Progress store " + file.string() + " was missing or empty; restored " +
               std::to_string(backup->rows.size()) + " values from " + backup->from.string() + ".");
  store.addNotice("Your saved progress was missing, so it was restored from the backup of " + backup->madeAt +
                  ". Whatever was saved after that is lost.");
  return true;
}

}  // namespace

std::unique_ptr<Store> SqliteStore::readOnlyCopy(const fs::path& file) {
  auto store = std::make_unique<MemoryStore>();
  readFound(file, FoundFiles::read(file), *store);
  return store;
}

std::unique_ptr<Store> SqliteStore::open(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) makePrivateFolders(file.parent_path(), ec);
  if (ec) return inMemory(file, "cannot create its folder: " + ec.message(), plainReason(ec));
  // Read before SQLite sees them: opening may drop frames it cannot verify.
  FoundFiles found = FoundFiles::read(file);
  bool troubled = false;
  if (found.onlyTheLogHoldsTheStore() && StoreRecovery::rebuildFromLog(file, found)) {
    found = FoundFiles::read(file);
    troubled = true;
  }
  // SQLite would open a write-protected file read-only, and make its side files.
  if (found.main && !found.main->empty() && !writable(file))
    return readOnly(file, found, "the file is read-only", plainReason(SQLITE_READONLY));
  Attempt attempt = openFile(file);
  std::optional<fs::path> aside;
  if (auto* why = std::get_if<Failure>(&attempt); why && why->damaged) {
    aside = StoreRecovery::moveAside(file, ec);
    if (ec) return readOnly(file, found, why->reason + "; cannot move it aside: " + ec.message(),
                            "the damaged file there cannot be moved aside");
    Log::warning("Progress store " + file.string() + " is damaged (" + why->reason + "); moved it to " +
                 aside->string() + " and started a fresh store.");
    attempt = openFile(file);
  }
  if (auto* why = std::get_if<Failure>(&attempt)) {
    // An empty file holds no progress: it is only what this failed opening created.
    if (found.main && !found.main->empty()) return readOnly(file, found, why->reason, plainReason(file, why->code));
    return inMemory(file, why->reason, plainReason(file, why->code));
  }
  auto& opened = std::get<Opened>(attempt);
  auto* sqlite = new SqliteStore(file, opened.db.release(), opened.upsert.release(), opened.clear.release());
  std::unique_ptr<Store> store(sqlite);
  if (aside) {
    restoreDamaged(*store, file, *aside, found);
    troubled = true;
  } else if (!found.main || found.main->empty()) {
    troubled = restoreMissing(*store, file) || troubled;
  } else if (LogLoss loss = StoreRecovery::logLoss(found, *store); loss.frames > 0) {
    StoreRecovery::tellLogLoss(file, found, loss, *store, true);
    troubled = true;
  }
  // Only the files of a launch that found nothing wrong become a backup.
  if (!troubled) StoreBackups::keep(sqlite->db_, file);
  return store;
}

SqliteStore::SqliteStore(fs::path file, sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* clear)
    : file_(std::move(file)), db_(db), upsert_(upsert), clear_(clear) {
  copyRows(db_, cache_);
}

SqliteStore::~SqliteStore() {
  for (sqlite3_stmt* stmt : {upsert_, clear_}) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

int SqliteStore::getInt(const std::string& key, int fallback) { return cache_.getInt(key, fallback); }

float SqliteStore::getFloat(const std::string& key, float fallback) { return cache_.getFloat(key, fallback); }

std::string SqliteStore::getString(const std::string& key, const std::string& fallback) {
  return cache_.getString(key, fallback);
}

void SqliteStore::setInt(const std::string& key, int value) {
  changed();
  if (onDisk_) {
    ResetOnExit reset{upsert_};
    sqlite3_bind_int64(upsert_, 3, value);
    write(key, kInt);
  }
  cache_.setInt(key, value);
}

void SqliteStore::setFloat(const std::string& key, float value) {
  changed();
  if (onDisk_) {
    ResetOnExit reset{upsert_};
    sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(value));
    write(key, kFloat);
  }
  cache_.setFloat(key, value);
}

void SqliteStore::setString(const std::string& key, const std::string& value) {
  changed();
  if (onDisk_) {
    ResetOnExit reset{upsert_};
    sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    write(key, kText);
  }
  cache_.setString(key, value);
}

void SqliteStore::clear() {
  changed();
  if (onDisk_) {
    ResetOnExit reset{clear_};
    if (sqlite3_step(clear_) != SQLITE_DONE) {
      const int code = sqlite3_extended_errcode(db_);
      report("clear");
      sqlite3_reset(clear_);
      keepInMemory(code);
    }
  }
  cache_.clear();
}

std::vector<StoredEntry> SqliteStore::entries() { return cache_.entries(); }

// Waiting for another game's reader would stall a scene change; the log is
// folded in at a later save point instead.
void SqliteStore::checkpoint() {
  if (!onDisk_) return;
  sqlite3_busy_timeout(db_, 0);
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

bool SqliteStore::write(const std::string& key, const char* kind) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_, 2, kind, -1, SQLITE_STATIC);
  if (sqlite3_step(upsert_) == SQLITE_DONE) return true;
  const int code = sqlite3_extended_errcode(db_);
  report("save \"" + key + "\" to");
  sqlite3_reset(upsert_);
  keepInMemory(code);
  return false;
}

void SqliteStore::keepInMemory(int code) {
  onDisk_ = false;
  Log::warning("Progress store " + file_.string() +
               " can no longer be written; progress is kept in memory from now on and lost when the game quits.");
  addNotice("Your progress can no longer be saved in " + folderOf(file_) + " (" + plainReason(code) +
            "). You can play on, but nothing from now on will be kept.");
}

void SqliteStore::report(const std::string& action) {
  std::string error = sqlite3_errmsg(db_);
  if (error == lastError_) return;
  lastError_ = error;
  Log::warning("Could not " + action + " progress store " + file_.string() + ": " + error);
}

}  // namespace dl
