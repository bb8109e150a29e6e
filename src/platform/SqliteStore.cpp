#include "platform/SqliteStore.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/Log.h"
#include "platform/MemoryStore.h"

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
};
using Attempt = std::variant<Opened, Failure>;

Failure failure(sqlite3* db, const std::string& during) {
  int code = sqlite3_errcode(db);
  bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
  return {damaged, during + ": " + sqlite3_errmsg(db)};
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
  if (sqlite3_db_readonly(db, "main") == 1) return Failure{false, "the file is read-only"};
  auto mode = queryText(db, "PRAGMA journal_mode = WAL");
  if (!mode) return failure(db, "cannot switch to WAL");
  return exec(db, "PRAGMA synchronous = NORMAL", "cannot set the sync mode");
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

// A name no earlier move has used, for the file and both of its side files.
fs::path asideName(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + utcStamp();
  fs::path candidate = base;
  for (int n = 2; taken(candidate) || taken(withSuffix(candidate, "-wal")) ||
                  taken(withSuffix(candidate, "-shm"));
       ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

// Moves the file, then its side files, so SQLite can still read the copy whole.
fs::path moveAside(const fs::path& file, std::error_code& ec) {
  fs::path aside = asideName(file);
  fs::rename(file, aside, ec);
  for (const char* side : {"-wal", "-shm"}) {
    if (!ec && taken(withSuffix(file, side))) {
      fs::rename(withSuffix(file, side), withSuffix(aside, side), ec);
    }
  }
  return aside;
}

std::unique_ptr<Store> inMemory(const fs::path& file, const std::string& reason) {
  Log::write("Progress store " + file.string() + " cannot be used (" + reason +
             "); progress is kept in memory and lost when the game quits.");
  return std::make_unique<MemoryStore>();
}

}  // namespace

std::unique_ptr<Store> SqliteStore::open(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return inMemory(file, "cannot create its folder: " + ec.message());
  Attempt attempt = openFile(file);
  if (auto* why = std::get_if<Failure>(&attempt); why && why->damaged) {
    fs::path aside = moveAside(file, ec);
    if (ec) return inMemory(file, why->reason + "; cannot move it aside: " + ec.message());
    Log::write("Progress store " + file.string() + " is damaged (" + why->reason + "); moved it to " +
               aside.string() + " and started a fresh store.");
    attempt = openFile(file);
  }
  if (auto* why = std::get_if<Failure>(&attempt)) return inMemory(file, why->reason);
  auto& opened = std::get<Opened>(attempt);
  return std::unique_ptr<Store>(new SqliteStore(file, opened.db.release(), opened.select.release(),
                                                opened.upsert.release(), opened.clear.release()));
}

SqliteStore::SqliteStore(fs::path file, sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* upsert,
                         sqlite3_stmt* clear)
    : file_(std::move(file)), db_(db), select_(select), upsert_(upsert), clear_(clear) {}

SqliteStore::~SqliteStore() {
  for (sqlite3_stmt* stmt : {select_, upsert_, clear_}) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

int SqliteStore::getInt(const std::string& key, int fallback) {
  ResetOnExit reset{select_};
  return seek(key, kInt) ? static_cast<int>(sqlite3_column_int64(select_, 0)) : fallback;
}

float SqliteStore::getFloat(const std::string& key, float fallback) {
  ResetOnExit reset{select_};
  if (!seek(key, kFloat)) return fallback;
  return std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(select_, 0)));
}

std::string SqliteStore::getString(const std::string& key, const std::string& fallback) {
  ResetOnExit reset{select_};
  if (!seek(key, kText)) return fallback;
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
}

void SqliteStore::setInt(const std::string& key, int value) {
  ResetOnExit reset{upsert_};
  sqlite3_bind_int64(upsert_, 3, value);
  write(key, kInt);
}

void SqliteStore::setFloat(const std::string& key, float value) {
  ResetOnExit reset{upsert_};
  sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(value));
  write(key, kFloat);
}

void SqliteStore::setString(const std::string& key, const std::string& value) {
  ResetOnExit reset{upsert_};
  sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  write(key, kText);
}

void SqliteStore::clear() {
  ResetOnExit reset{clear_};
  if (sqlite3_step(clear_) != SQLITE_DONE) report("clear");
}

bool SqliteStore::seek(const std::string& key, const char* kind) {
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(select_, 2, kind, -1, SQLITE_STATIC);
  int rc = sqlite3_step(select_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) report("read \"" + key + "\" from");
  return rc == SQLITE_ROW;
}

void SqliteStore::write(const std::string& key, const char* kind) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_, 2, kind, -1, SQLITE_STATIC);
  if (sqlite3_step(upsert_) != SQLITE_DONE) report("save \"" + key + "\" to");
}

void SqliteStore::report(const std::string& action) {
  std::string error = sqlite3_errmsg(db_);
  if (error == lastError_) return;
  lastError_ = error;
  Log::write("Could not " + action + " progress store " + file_.string() + ": " + error);
}

}  // namespace dl
