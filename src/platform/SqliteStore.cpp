#include "platform/SqliteStore.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStoreWal.h"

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
std::optional<Failure> configure(sqlite3* db) {
  // SQLite quietly opens a write-protected file read-only; every save would fail.
  if (sqlite3_db_readonly(db, "main") == 1) return Failure{false, "the file is read-only", SQLITE_READONLY};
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
  if (auto why = configure(opened->db.get())) return *why;
  sqlite3_db_config(opened->db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return attempt;
}

std::string utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
  return fs::path(file.string() + suffix);
}

// A name we cannot even inspect counts as free: the rename onto it fails and says why.
bool taken(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

// "<base>", else "<base>-2", "-3" ...: the first name that no earlier move has
// used, for the file and for each of the side files that go with it.
fs::path freeName(const std::string& base, std::initializer_list<const char*> sides) {
  auto used = [&](const fs::path& candidate) {
    if (taken(candidate)) return true;
    for (const char* side : sides)
      if (taken(withSuffix(candidate, side))) return true;
    return false;
  };
  fs::path candidate = base;
  for (int n = 2; used(candidate); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Moves the file, then its side files, so SQLite can still read the copy whole.
fs::path moveAside(const fs::path& file, std::error_code& ec) {
  fs::path aside = freeName(file.string() + ".damaged-" + utcStamp(), {"-wal", "-shm"});
  fs::rename(file, aside, ec);
  for (const char* side : {"-wal", "-shm"}) {
    if (!ec && taken(withSuffix(file, side))) {
      fs::rename(withSuffix(file, side), withSuffix(aside, side), ec);
    }
  }
  return aside;
}

std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<int64_t> queryInt(sqlite3* db, const char* sql, int column = 0) {
  StmtPtr stmt = prepare(db, sql);
  if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(stmt.get(), column);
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

// A read-only folder (or disk) shows in SQLite's words only as a file it cannot open.
std::string plainReason(const fs::path& file, int code) {
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (access(folder.c_str(), W_OK) != 0 && errno == EROFS) return "the disk is read-only";
  if (access(folder.c_str(), W_OK) != 0) return "the folder is read-only";
  return plainReason(code);
}

// Every row of the progress table, into another store (the memory of a run that
// cannot write to disk).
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

// SQLite quietly drops the frames of a -wal it cannot verify. `logBefore` is the
// -wal as it was before SQLite opened the store: when it held committed frames
// beyond what SQLite could use (more than a torn last frame), it is kept beside
// the store so that the lost progress can still be recovered by hand (unless
// the store's folder cannot be written: then the loss is only told).
void keepUnusableLog(sqlite3* db, const fs::path& file, const std::string& logBefore, Store& notices,
                     bool canKeep = true) {
  auto pageSize = queryInt(db, "PRAGMA page_size");
  // The log's frame count as SQLite sees it; a passive checkpoint never waits.
  auto usable = queryInt(db, "PRAGMA wal_checkpoint(PASSIVE)", 1);
  if (!pageSize || !usable || *usable < 0) return;
  WalContents held = readWalContents(logBefore, static_cast<int>(*pageSize));
  const int64_t tornFrameAllowed = held.headerValid ? 1 : 0;
  if (held.committedFrames <= *usable + tornFrameAllowed) return;
  fs::path aside = freeName(file.string() + "-wal.damaged-" + utcStamp(), {});
  bool kept = false;
  if (canKeep) {
    std::ofstream out(aside, std::ios::binary);
    out << logBefore;
    out.close();
    kept = static_cast<bool>(out);
  }
  Log::warning("Progress store " + file.string() + ": its write-ahead log held " +
               std::to_string(held.committedFrames) + " committed frames, of which " + std::to_string(*usable) +
               " could be used; " + (kept ? "kept the log as " + aside.string() : "cannot keep a copy of it"));
  notices.addNotice("Some of your latest progress could not be read back, so the game goes on from an earlier point." +
                    (kept ? " The unreadable part was kept as " + aside.string() + "." : std::string()));
}

struct RemoveOnExit {
  fs::path dir;
  ~RemoveOnExit() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// SQLite cannot work where it may not write (its -shm index is written by every
// reader, and opening with immutable=1 would hide the frames of a live -wal), so
// the file and its -wal are copied to a private folder and read there.
std::optional<std::string> readThroughCopy(const fs::path& file, Store& into) {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  std::string pattern = (temp / "dustline-progress-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) return "cannot make a private folder for a copy";
  RemoveOnExit cleanup{pattern};
  const fs::path copy = cleanup.dir / file.filename();
  for (const char* side : {"", "-wal"}) {
    if (taken(withSuffix(file, side))) fs::copy_file(withSuffix(file, side), withSuffix(copy, side), ec);
    if (ec) return "cannot copy it: " + ec.message();
  }
  const std::optional<std::string> logBefore = readFile(withSuffix(copy, "-wal"));
  Attempt attempt = openFile(copy);
  if (auto* why = std::get_if<Failure>(&attempt)) return "its copy cannot be read: " + why->reason;
  sqlite3* db = std::get<Opened>(attempt).db.get();
  if (logBefore && !logBefore->empty()) keepUnusableLog(db, file, *logBefore, into, false);
  copyRows(db, into);
  return std::nullopt;
}

std::unique_ptr<Store> readOnly(const fs::path& file, const Failure& why) {
  auto store = std::make_unique<MemoryStore>();
  if (auto trouble = readThroughCopy(file, *store)) {
    return inMemory(file, why.reason + "; " + *trouble, plainReason(file, why.code));
  }
  Log::warning("Progress store " + file.string() + " cannot be written (" + why.reason +
               "); its progress was read from a copy, and changes are kept in memory and lost when the game quits.");
  store->addNotice("Your saved progress in " + folderOf(file) + " was loaded, but it cannot be saved there (" +
                   plainReason(file, why.code) + "). You can play on, but nothing from this run will be kept.");
  return store;
}

}  // namespace

std::unique_ptr<Store> SqliteStore::open(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return inMemory(file, "cannot create its folder: " + ec.message(), plainReason(ec));
  // Taken before SQLite sees the -wal: opening may drop frames it cannot verify.
  std::optional<std::string> logBefore = readFile(withSuffix(file, "-wal"));
  Attempt attempt = openFile(file);
  std::string damageNotice;
  if (auto* why = std::get_if<Failure>(&attempt); why && why->damaged) {
    fs::path aside = moveAside(file, ec);
    if (ec) {
      return inMemory(file, why->reason + "; cannot move it aside: " + ec.message(),
                      "the damaged file there cannot be moved aside");
    }
    Log::warning("Progress store " + file.string() + " is damaged (" + why->reason + "); moved it to " +
                 aside.string() + " and started a fresh store.");
    damageNotice = "Your saved progress could not be read, so the game starts afresh. The old file was kept as " +
                   aside.string() + ".";
    logBefore.reset();  // it went along with the damaged file
    attempt = openFile(file);
  }
  if (auto* why = std::get_if<Failure>(&attempt)) {
    // An empty file holds no progress: it is only what this failed opening created.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0) return readOnly(file, *why);
    return inMemory(file, why->reason, plainReason(file, why->code));
  }
  auto& opened = std::get<Opened>(attempt);
  std::unique_ptr<Store> store(new SqliteStore(file, opened.db.release(), opened.upsert.release(), opened.clear.release()));
  if (!damageNotice.empty()) store->addNotice(damageNotice);
  if (logBefore && !logBefore->empty()) {
    keepUnusableLog(static_cast<SqliteStore&>(*store).db_, file, *logBefore, *store);
  }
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
