#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Owns an empty folder for the length of a test. The process id keeps test processes running side
// by side apart, and the counter does the same for several folders within one process.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("dustline-store-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run may already have this name. Its
    // old database would otherwise be opened as if it were new.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // With an error code, remove_all reports a filesystem error instead of throwing; an exception
    // leaving a destructor would end the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the raw bytes, zeros and line ends included. A file that cannot be opened reads as empty
// and raises no error.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the old content and writes the string by its length, so embedded zeros are kept. The
// temporary stream is closed at the end of the statement, before the caller opens the file again.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Both texts must stand in the same line; two lines with one text each do not count.
bool logMentions(const std::string& a, const std::string& b) {
  for (const std::string& line : Log::lines()) {
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
  }
  return false;
}

// SqliteStore::open returns either form as a plain Store, so the dynamic type is what tells a real
// file store from the fallback in memory.
bool isFileBacked(const std::unique_ptr<Store>& store) {
  return dynamic_cast<SqliteStore*>(store.get()) != nullptr;
}

// ---- Behaviour both stores share ----

struct InMemory {
  // The folder is ignored; the parameter is there so that the fixture can open both kinds with the
  // same call.
  static std::unique_ptr<Store> open(const fs::path&) { return std::make_unique<MemoryStore>(); }
};
struct OnDisk {
  static std::unique_ptr<Store> open(const fs::path& dir) {
    return SqliteStore::open(dir / kProgressStoreFileName);
  }
};

template <class Kind>
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    store = Kind::open(dir.path());
  }
  // Makes silence part of each shared test: absent keys and reads of another type must not be
  // logged. The call to front() is evaluated only when the check fails, and then the log has at
  // least one line.
  void TearDown() override { EXPECT_TRUE(Log::lines().empty()) << Log::lines().front(); }

  // Declared before store because members are destroyed in reverse order: the database is closed
  // first and its folder removed afterwards.
  TempDir dir;
  std::unique_ptr<Store> store;
};

struct KindName {
  template <class Kind>
  static std::string GetName(int) {
    return std::is_same_v<Kind, InMemory> ? "MemoryStore" : "SqliteStore";
  }
};
using StoreKinds = ::testing::Types<InMemory, OnDisk>;
// Without KindName the two variants would appear in test names as 0 and 1.
TYPED_TEST_SUITE(StoreTest, StoreKinds, KindName);

TYPED_TEST(StoreTest, AbsentKeysReadAsTheReadersFallback) {
  // The fixture is a template that depends on the type parameter, so its members are found only
  // through this.
  Store& store = *this->store;
  EXPECT_EQ(store.getInt("cash"), 0);
  EXPECT_EQ(store.getInt("cash", 7), 7);
  EXPECT_EQ(store.getFloat("gasolineAmount"), 0.0f);
  EXPECT_EQ(store.getFloat("gasolineAmount", 0.5f), 0.5f);
  EXPECT_EQ(store.getString("profile_username"), "");
  EXPECT_EQ(store.getString("profile_username", "Player"), "Player");
}

TYPED_TEST(StoreTest, ReadingAnotherTypeReturnsTheFallbackAndKeepsTheValue) {
  Store& store = *this->store;
  store.setInt("cash", 200);
  store.setFloat("coolantAmount", 0.5f);
  store.setString("profile_username", "Ann");
  // No conversion takes place: the stored int 200 is not handed out as 200.0f, and the reader gets
  // its fallback.
  EXPECT_EQ(store.getFloat("cash", 0.25f), 0.25f);
  EXPECT_EQ(store.getString("cash", "none"), "none");
  EXPECT_EQ(store.getInt("coolantAmount", -1), -1);
  EXPECT_EQ(store.getString("coolantAmount", "none"), "none");
  EXPECT_EQ(store.getInt("profile_username", 3), 3);
  EXPECT_EQ(store.getFloat("profile_username", 0.75f), 0.75f);
  EXPECT_EQ(store.getInt("cash"), 200);
  EXPECT_EQ(store.getFloat("coolantAmount"), 0.5f);
  EXPECT_EQ(store.getString("profile_username"), "Ann");
}

TYPED_TEST(StoreTest, WritingAnotherTypeReplacesTheValue) {
  Store& store = *this->store;
  store.setInt("LevelPlayed", 5);
  store.setString("LevelPlayed", "five");
  EXPECT_EQ(store.getString("LevelPlayed"), "five");
  // A key holds one value of one type, so writing the text removes the int 5 and does not keep it
  // alongside.
  EXPECT_EQ(store.getInt("LevelPlayed", -1), -1);
  store.setFloat("LevelPlayed", 0.5f);
  EXPECT_EQ(store.getFloat("LevelPlayed"), 0.5f);
  EXPECT_EQ(store.getString("LevelPlayed", "gone"), "gone");
  store.setInt("LevelPlayed", 6);
  EXPECT_EQ(store.getInt("LevelPlayed"), 6);
  EXPECT_EQ(store.getFloat("LevelPlayed", -1.0f), -1.0f);
}

TYPED_TEST(StoreTest, FloatsRoundTripBitExactly) {
  using Limits = std::numeric_limits<float>;
  const std::vector<float> values = {0.1f,         0.0002f,         0.999f,         1.0f,
                                     0.0f,         -0.0f,           Limits::denorm_min(),
                                     Limits::max(), Limits::lowest(), Limits::infinity(),
                                     -Limits::infinity(), Limits::quiet_NaN()};
  for (float value : values) {
    SCOPED_TRACE(value);
    this->store->setFloat("engineOilAmount", value);
    // Compared as bits because == treats 0.0f and -0.0f as equal and a NaN as unequal to itself.
    // NaN is a hard case for SQLite, which turns a NaN bound as a double into NULL. The fallback
    // 42 is not among the values, so a lost value cannot pass.
    EXPECT_EQ(std::bit_cast<uint32_t>(this->store->getFloat("engineOilAmount", 42.0f)),
              std::bit_cast<uint32_t>(value));
  }
}

TYPED_TEST(StoreTest, IntsRoundTripAcrossTheirRange) {
  for (int value : {INT_MIN, -1, 0, 1, 200, INT_MAX}) {
    this->store->setInt("cash", value);
    EXPECT_EQ(this->store->getInt("cash", 42), value);
  }
}

TYPED_TEST(StoreTest, TextsRoundTripExactly) {
  // The explicit length of 10 keeps the zero byte; built from the literal alone, the string would
  // end after "nul". The empty text must come back as empty and not as the fallback, so it differs
  // from an absent key.
  const std::vector<std::string> texts = {"",
                                          "Player",
                                          "O'Brien \"the\" driver; --",
                                          "Zoë, 日本語, 🚗",
                                          std::string("nul\0inside", 10),
                                          std::string(10000, 'x')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    this->store->setString("profile_username", text);
    EXPECT_EQ(this->store->getString("profile_username", "fallback"), text);
  }
}

TYPED_TEST(StoreTest, KeysAreCaseSensitive) {
  Store& store = *this->store;
  store.setInt("Haveknife", 1);
  EXPECT_EQ(store.getInt("HaveKnife"), 0);
  EXPECT_EQ(store.getInt("haveknife"), 0);
  store.setInt("HaveKnife", 2);
  EXPECT_EQ(store.getInt("Haveknife"), 1);
  EXPECT_EQ(store.getInt("HaveKnife"), 2);
}

TYPED_TEST(StoreTest, KeysWithSqlMetacharactersAreOrdinaryKeys) {
  const std::vector<std::string> keys = {"x'); DROP TABLE --", "x'); DROP TABLE progress; --",
                                         "\"", "%", "_", "?1", "*", ""};
  Store& store = *this->store;
  store.setInt("cash", 200);
  // All keys are written before the first is read, so a key that acted as a pattern or placeholder
  // would show up as another key's number. Counting from 1 keeps each value distinct and away from
  // the default 0.
  for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i) + 1);
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(store.getInt(keys[i]), static_cast<int>(i) + 1);
  }
  EXPECT_EQ(store.getInt("cash"), 200);
  // As a LIKE pattern this would match cash; as an ordinary key it is absent.
  EXPECT_EQ(store.getInt("%c%"), 0);
}

TYPED_TEST(StoreTest, ClearRemovesEveryKeyAndTheStoreStaysUsable) {
  Store& store = *this->store;
  store.setInt("cash", 200);
  store.setFloat("gasolineAmount", 0.5f);
  store.setString("profile_username", "Ann");
  store.clear();
  EXPECT_EQ(store.getInt("cash", -1), -1);
  EXPECT_EQ(store.getFloat("gasolineAmount", -1.0f), -1.0f);
  EXPECT_EQ(store.getString("profile_username", "Player"), "Player");
  store.setInt("cash", 50);
  EXPECT_EQ(store.getInt("cash"), 50);
}

// ---- The file on disk ----

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::clear(); }
  std::unique_ptr<Store> open() { return SqliteStore::open(file); }
  // The moved-aside copies of the store file, without their side files.
  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      bool sideFile = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.starts_with("progress.db.damaged-") && !sideFile) found.push_back(entry.path());
    }
    return found;
  }

  TempDir dir;
  // Its initialiser uses dir, so it has to be declared after it.
  fs::path file = dir.path() / kProgressStoreFileName;
};

TEST_F(SqliteStoreTest, OpensAFreshFileQuietlyAndCreatesMissingFolders) {
  file = dir.path() / "deep" / "er" / kProgressStoreFileName;
  auto store = open();
  EXPECT_TRUE(isFileBacked(store));
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SqliteStoreTest, ValuesSurviveARestart) {
  {
    auto store = open();
    store->setInt("cash", 200);
    store->setFloat("gasolineAmount", 0.0002f);
    store->setString("profile_username", "Zoë 'Z'");
    store->setInt("LevelPlayed", 3);
    store->setString("LevelPlayed", "three");
  }
  // The first store was closed at the end of the block above, so these values can come only from
  // the file.
  auto store = open();
  EXPECT_EQ(store->getInt("cash"), 200);
  EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat("gasolineAmount")),
            std::bit_cast<uint32_t>(0.0002f));
  EXPECT_EQ(store->getString("profile_username"), "Zoë 'Z'");
  EXPECT_EQ(store->getString("LevelPlayed"), "three");
  // The int written first must not reappear after the restart, although the key changed its type
  // later.
  EXPECT_EQ(store->getInt("LevelPlayed", -1), -1);
  EXPECT_TRUE(Log::lines().empty());
}

// What another connection reads from the file, as a game started after a kill would.
std::optional<std::string> onDisk(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM progress WHERE key = ?1", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<std::string> value;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

TEST_F(SqliteStoreTest, EveryWriteIsCommittedBeforeItReturns) {
  auto store = open();
  store->setInt("cash", 150);
  EXPECT_EQ(onDisk(file, "cash"), "150");
  store->setString("profile_username", "Ann");
  EXPECT_EQ(onDisk(file, "profile_username"), "Ann");
  store->setInt("cash", 90);
  EXPECT_EQ(onDisk(file, "cash"), "90");
  store->clear();
  EXPECT_EQ(onDisk(file, "cash"), std::nullopt);
}

TEST_F(SqliteStoreTest, KeepsTheFileInWriteAheadMode) {
  // The temporary store is closed at the end of this statement. Write-ahead mode is recorded in
  // the database file itself, so the plain connection opened below can read it back without any
  // setup.
  open()->setInt("cash", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // The text belongs to the statement and is valid only until it is finalized, so the comparison
  // comes first.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// ---- A damaged file is moved aside, never lost ----

void runSql(const fs::path& file, const char* sql) {
  // An ASSERT may be used here because the function returns void. It leaves only this helper: the
  // test is marked as failed, but its caller carries on.
  sqlite3* db = nullptr;
  // Creates the database when the file does not exist, so a damage case can build a foreign one
  // from nothing.
  sqlite3_open(file.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A real store whose table page is overwritten: a valid header over broken content.
void corruptStore(const fs::path& file) {
  {
    auto store = SqliteStore::open(file);
    for (int i = 0; i < 200; ++i) store->setInt("key" + std::to_string(i), i);
  }
  // Read only after the store is closed: closing the last connection moves the contents of the
  // -wal into the main file, and before that the pages may be missing here.
  std::string bytes = readBytes(file);
  ASSERT_GE(bytes.size(), 8192u);
  // With pages of 4096 bytes, bytes 4096 to 8191 are the second page. The first page, with the
  // file header, stays intact, so looking at the header alone would not reveal the damage.
  std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xff');
  writeBytes(file, bytes);
}

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
};

class DamagedStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideWholeAndAFreshStoreStarts) {
  GetParam().damage(file);
  // Taken after the damage and before open, which moves the file away. The log is cleared because
  // a damage function may itself have opened a store.
  const std::string original = readBytes(file);
  Log::clear();

  auto store = open();
  ASSERT_TRUE(isFileBacked(store));
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(aside[0]), original);
  EXPECT_TRUE(logMentions(file.string(), aside[0].string()));
  // The CorruptPage case had stored key7, so the fallback shows that the fresh store took nothing
  // over from the damaged file.
  EXPECT_EQ(store->getInt("key7", -1), -1);

  store->setInt("cash", 200);
  // Closes the store so that the next open reads the file again. That open must stay silent and
  // find the value, which shows that the replacement is itself accepted.
  store.reset();
  Log::clear();
  EXPECT_EQ(open()->getInt("cash"), 200);
  EXPECT_TRUE(Log::lines().empty());
}

// The garbage text is 14 letters and spaces plus three raw bytes, hence the length of 17; without
// it the string would stop at the zero. The foreign file is a valid SQLite database, yet it is
// moved aside as well.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"GarbageBytes",
                   [](const fs::path& f) { writeBytes(f, std::string("not a database\0\x01\x02", 17)); }},
        DamageCase{"ForeignDatabase",
                   [](const fs::path& f) { runSql(f, "CREATE TABLE saves(slot INTEGER)"); }},
        DamageCase{"NewerLayout",
                   [](const fs::path& f) {
                     runSql(f, "CREATE TABLE progress(key TEXT); PRAGMA user_version = 9");
                   }},
        DamageCase{"TableWithOtherColumns",
                   [](const fs::path& f) {
                     // The same table as in the case before, with version 1 in place of 9: the
                     // version number alone does not make a file acceptable when its columns
                     // differ.
                     runSql(f, "CREATE TABLE progress(key TEXT); PRAGMA user_version = 1");
                   }},
        DamageCase{"CorruptPage", corruptStore}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, DamagedFileTakesItsSideFilesAlong) {
  writeBytes(file, "garbage main");
  // SQLite looks for a -wal under the name of the database, so one left behind would be taken as
  // belonging to the fresh file.
  writeBytes(fs::path(file.string() + "-wal"), "garbage wal");
  writeBytes(fs::path(file.string() + "-shm"), "garbage shm");
  auto store = open();
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(aside[0]), "garbage main");
  EXPECT_EQ(readBytes(aside[0].string() + "-wal"), "garbage wal");
  // The -shm is only SQLite's index of the -wal, rebuilt by every first opener:
  // it has to travel with the copy, its bytes carry nothing.
  EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
  EXPECT_TRUE(isFileBacked(store));
}

TEST_F(SqliteStoreTest, EachDamagedFileGetsItsOwnName) {
  for (const char* garbage : {"first garbage", "second garbage", "third garbage"}) {
    // Overwrites the fresh database that the previous round left under this name, so each round
    // meets a damaged file at the same path and needs a new name for the copy.
    writeBytes(file, garbage);
    EXPECT_TRUE(isFileBacked(open()));
  }
  std::vector<std::string> contents;
  for (const fs::path& aside : asideFiles()) contents.push_back(readBytes(aside));
  // A directory is listed in no particular order, so the contents are sorted before the
  // comparison.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage", "third garbage"}));
}

TEST_F(SqliteStoreTest, UnreachableFileFallsBackToMemoryAndLeavesTheDiskAlone) {
  const fs::path blocker = dir.path() / "blocker";
  writeBytes(blocker, "a plain file");
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder / "inside");
  // The first target lies below a plain file, so its folder cannot be created; the second is
  // itself a folder, so it cannot be opened as a database. Neither counts as damaged, and nothing
  // may be moved aside.
  for (const fs::path& target : {blocker / kProgressStoreFileName, folder}) {
    SCOPED_TRACE(target);
    Log::clear();
    auto store = SqliteStore::open(target);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(isFileBacked(store));
    store->setInt("cash", 200);
    EXPECT_EQ(store->getInt("cash"), 200);
    EXPECT_TRUE(logMentions(target.string(), "memory"));
  }
  EXPECT_EQ(readBytes(blocker), "a plain file");
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  EXPECT_TRUE(asideFiles().empty());
}

// ---- The player is told ----

bool anyMentions(const std::vector<std::string>& texts, const std::string& a, const std::string& b = "") {
  for (const std::string& text : texts) {
    if (text.find(a) != std::string::npos && text.find(b) != std::string::npos) return true;
  }
  return false;
}

TEST_F(SqliteStoreTest, ADamagedFileIsAWarningAndANoticeNamingWhereItWasKept) {
  writeBytes(file, "not a database at all");
  auto store = open();
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  ASSERT_FALSE(Log::levels().empty());
  EXPECT_EQ(Log::levels().back(), LogLevel::Warning);
  auto notices = store->takeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(anyMentions(notices, aside[0].string(), "starts afresh")) << notices[0];
  EXPECT_TRUE(store->takeNotices().empty()) << "taken once";
  EXPECT_TRUE(open()->takeNotices().empty()) << "a sound store says nothing";
}

TEST_F(SqliteStoreTest, ADataFolderThatIsAFileTellsThePlayerNothingWillBeKept) {
  writeBytes(dir.path() / "data", "a plain file");
  auto store = SqliteStore::open(dir.path() / "data" / kProgressStoreFileName);
  EXPECT_FALSE(isFileBacked(store));
  auto notices = store->takeNotices();
  EXPECT_TRUE(anyMentions(notices, (dir.path() / "data").string(), "nothing from this run will be kept"));
}

TEST_F(SqliteStoreTest, ACheckpointEmptiesTheWriteAheadLog) {
  auto store = open();
  for (int i = 0; i < 50; ++i) store->setInt("key" + std::to_string(i), i);
  const fs::path wal = file.string() + "-wal";
  ASSERT_GT(fs::file_size(wal), 0u);
  store->checkpoint();
  EXPECT_EQ(fs::file_size(wal), 0u);
  EXPECT_EQ(store->getInt("key49"), 49);
  store.reset();
  EXPECT_EQ(open()->getInt("key49"), 49);
}

// ---- The write-ahead log: nothing lost silently ----

constexpr size_t kWalHeader = 32;
constexpr size_t kFrame = 24 + 4096;  // a frame of the store's 4096-byte pages

// Leaves the store as a killed game leaves it: `keys` committed writes, one
// transaction each, only in the -wal, never folded into the file. After a
// checkpoint first, the writes start the log over.
void leaveCommittedLog(const fs::path& file, int keys, int from = 0, bool checkpointFirst = false) {
  if (!fs::exists(file)) SqliteStore::open(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
  if (checkpointFirst) sqlite3_exec(db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
  for (int i = from; i < from + keys; ++i) {
    std::string sql = "REPLACE INTO progress VALUES ('key" + std::to_string(i) + "', 'int', " + std::to_string(i) + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  sqlite3_close(db);
}

class WalTest : public SqliteStoreTest {
 protected:
  void SetUp() override {
    SqliteStoreTest::SetUp();
    leaveCommittedLog(file, 30);
    ASSERT_GE(fs::file_size(wal), kWalHeader + 30 * kFrame) << "one frame or more per write";
    Log::clear();
  }
  std::vector<fs::path> keptLogs() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("progress.db-wal.damaged-")) found.push_back(entry.path());
    return found;
  }
  // The keys that read back, from key0 on.
  int prefixRead(Store& store) const {
    int n = 0;
    while (store.getInt("key" + std::to_string(n), -1) == n) ++n;
    return n;
  }

  fs::path wal = file.string() + "-wal";
};

struct WalDamage {
  const char* name;
  std::function<void(std::string&)> damage;
  int keysLeft;  // what SQLite can still use of the 30 writes
};

class DamagedWalTest : public WalTest, public ::testing::WithParamInterface<WalDamage> {};

TEST_P(DamagedWalTest, IsKeptBesideTheStoreAndThePlayerIsTold) {
  std::string bytes = readBytes(wal);
  GetParam().damage(bytes);
  writeBytes(wal, bytes);

  auto store = open();
  ASSERT_TRUE(isFileBacked(store));
  auto kept = keptLogs();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readBytes(kept[0]), bytes) << "the log as it was found";
  EXPECT_TRUE(logMentions(file.string(), kept[0].string()));
  EXPECT_TRUE(anyMentions(store->takeNotices(), kept[0].string(), "could not be read back"));
  EXPECT_EQ(prefixRead(*store), GetParam().keysLeft);
  EXPECT_EQ(store->getInt("key29", -1), -1);

  // The store goes on from what it could read, and the next start is quiet.
  store->setInt("cash", 200);
  store.reset();
  Log::clear();
  auto again = open();
  EXPECT_EQ(again->getInt("cash"), 200);
  EXPECT_TRUE(again->takeNotices().empty());
  EXPECT_EQ(keptLogs().size(), 1u);
  EXPECT_TRUE(Log::lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedWalTest,
    ::testing::Values(
        WalDamage{"HeaderZeroed", [](std::string& b) { std::fill_n(b.begin(), kWalHeader, '\0'); }, 0},
        WalDamage{"MiddleOverwritten",
                  [](std::string& b) { std::fill_n(b.begin() + kWalHeader + 15 * kFrame, kFrame, '\x5a'); }, 15},
        WalDamage{"ZeroedWhole", [](std::string& b) { std::fill(b.begin(), b.end(), '\0'); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WalTest, ACommittedLogIsReadWholeAndQuietly) {
  auto store = open();
  EXPECT_EQ(prefixRead(*store), 30);
  EXPECT_TRUE(keptLogs().empty());
  EXPECT_TRUE(store->takeNotices().empty());
  EXPECT_TRUE(Log::lines().empty());
}

// A kill during a write leaves at most a part of a frame that was never committed
// after the last one that was; a torn final frame is all a power cut can add.
// Neither loses anything that was committed.
struct TornEnd {
  const char* name;
  std::function<void(std::string&)> tear;
};

class TornWalTest : public WalTest, public ::testing::WithParamInterface<TornEnd> {};

TEST_P(TornWalTest, IsNoDamage) {
  std::string bytes = readBytes(wal);
  GetParam().tear(bytes);
  writeBytes(wal, bytes);
  auto store = open();
  EXPECT_EQ(prefixRead(*store), 30);
  EXPECT_TRUE(keptLogs().empty());
  EXPECT_TRUE(store->takeNotices().empty());
}

// The next write's frame, as far as a kill let it reach the disk: it repeats the
// last frame's header (its salts, a commit) over a page that never arrived whole.
std::string nextFrame(const std::string& log) { return log.substr(log.size() - kFrame); }

INSTANTIATE_TEST_SUITE_P(
    Tears, TornWalTest,
    ::testing::Values(TornEnd{"HalfANextFrameWritten",
                              [](std::string& b) { b += nextFrame(b).substr(0, kFrame / 2); }},
                      TornEnd{"NextFrameGarbled",
                              [](std::string& b) {
                                std::string next = nextFrame(b);
                                std::fill(next.end() - kFrame / 2, next.end(), '\x33');
                                b += next;
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// After a checkpoint SQLite starts the log over from its beginning; the frames
// of the earlier run beyond the new ones are stale, not lost.
TEST_F(WalTest, StaleFramesOfAnEarlierRunAreNoDamage) {
  const auto before = fs::file_size(wal);
  leaveCommittedLog(file, 3, 30, true);
  ASSERT_EQ(fs::file_size(wal), before) << "the new run overwrote the log's start only";
  auto store = open();
  EXPECT_EQ(prefixRead(*store), 33);
  EXPECT_TRUE(keptLogs().empty());
  EXPECT_TRUE(store->takeNotices().empty());
}

// ---- Stores that cannot be written ----

// Makes a folder read-only for this process: as root, which ignores permission
// bits, with a read-only bind mount; otherwise with the bits.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& dir) : dir_(dir) {
    if (geteuid() != 0) {
      for (const auto& entry : fs::directory_iterator(dir)) fs::permissions(entry.path(), fs::perms::owner_read);
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
      done_ = true;
    } else if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      mounted_ = true;
      done_ = mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    if (geteuid() != 0) {
      fs::permissions(dir_, fs::perms::owner_all);
      for (const auto& entry : fs::directory_iterator(dir_)) fs::permissions(entry.path(), fs::perms::owner_all);
    }
  }
  bool done() const { return done_; }

 private:
  fs::path dir_;
  bool mounted_ = false, done_ = false;
};

std::map<std::string, std::string> folderContents(const fs::path& dir) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(dir)) contents[entry.path().filename()] = readBytes(entry.path());
  return contents;
}

TEST_F(WalTest, AReadOnlyStoreIsReadWholeAndPlayGoesOnInMemory) {
  {
    auto store = open();
    store->setFloat("gasolineAmount", 0.75f);
    store->setString("profile_username", "Ann");
  }
  leaveCommittedLog(file, 5, 100);  // progress that only the -wal holds
  const auto before = folderContents(dir.path());
  ASSERT_TRUE(before.count("progress.db-wal"));
  Log::clear();
  ReadOnlyFolder readOnly(dir.path());
  if (!readOnly.done()) GTEST_SKIP() << "cannot make a read-only folder here";

  auto store = open();
  EXPECT_FALSE(isFileBacked(store));
  EXPECT_EQ(store->getFloat("gasolineAmount"), 0.75f);
  EXPECT_EQ(store->getString("profile_username"), "Ann");
  EXPECT_EQ(store->getInt("key104"), 104) << "the frames of the live -wal are read too";
  store->setInt("cash", 999);
  EXPECT_EQ(store->getInt("cash"), 999);
  EXPECT_TRUE(anyMentions(store->takeNotices(), dir.path().string(), "nothing from this run will be kept"));
  EXPECT_TRUE(logMentions(file.string(), "cannot be written"));
  store.reset();
  EXPECT_EQ(folderContents(dir.path()), before) << "the disk is left as it was";
}

TEST_F(WalTest, AReadOnlyStoreWithADamagedLogSaysSoAndLeavesTheDiskAlone) {
  std::string bytes = readBytes(wal);
  std::fill_n(bytes.begin(), kWalHeader, '\0');
  writeBytes(wal, bytes);
  const auto before = folderContents(dir.path());
  ReadOnlyFolder readOnly(dir.path());
  if (!readOnly.done()) GTEST_SKIP() << "cannot make a read-only folder here";
  auto store = open();
  auto notices = store->takeNotices();
  EXPECT_TRUE(anyMentions(notices, "could not be read back"));
  EXPECT_TRUE(anyMentions(notices, "nothing from this run will be kept"));
  store.reset();
  EXPECT_EQ(folderContents(dir.path()), before);
}

// As root, a small file system of its own fills up; elsewhere the test is skipped.
TEST_F(SqliteStoreTest, AFullDiskKeepsPlayGoingInMemoryAndSaysSo) {
  const fs::path small = dir.path() / "small";
  fs::create_directories(small);
  if (geteuid() != 0 || mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  struct Unmount {
    fs::path dir;
    ~Unmount() { umount2(dir.c_str(), MNT_DETACH); }
  } unmount{small};
  file = small / kProgressStoreFileName;
  auto store = open();
  ASSERT_TRUE(isFileBacked(store));
  store->setInt("cash", 200);
  std::string filler(4096, 'x');
  int written = 0;
  for (; written < 200; ++written) {
    store->setString("note" + std::to_string(written), filler);
    if (!Log::lines().empty()) break;
  }
  ASSERT_LT(written, 200) << "the disk never filled";
  EXPECT_TRUE(logMentions(file.string(), "full"));
  EXPECT_TRUE(anyMentions(store->takeNotices(), small.string(), "the disk is full"));
  EXPECT_EQ(store->getInt("cash"), 200) << "what was saved is still there";
  EXPECT_EQ(store->getString("note" + std::to_string(written)), filler) << "the failed write is kept in memory";
  store->setInt("cash", 150);
  EXPECT_EQ(store->getInt("cash"), 150);

  // A store first opened on the full disk has nothing to load, and says only that.
  auto fresh = SqliteStore::open(small / "other" / kProgressStoreFileName);
  auto notices = fresh->takeNotices();
  EXPECT_TRUE(anyMentions(notices, "cannot be saved", "the disk is full"));
  EXPECT_FALSE(anyMentions(notices, "was loaded"));
}

// ---- Where the store lives ----

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the variable changes, because setenv may invalidate the pointer that getenv
    // returned. If the variable was not set, saved_ stays empty and the destructor unsets it
    // again.
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used below
  // do.
  const char* name_;
  std::optional<std::string> saved_;
};

// A null variable is unset, while an empty text is set but empty. Both must lead to the folders
// below HOME.
struct DirCase {
  const char* xdgData;
  const char* xdgCache;
  const char* dataDir;
  const char* cacheDir;
};

TEST(DataDirTest, FollowsXdgVariablesOnlyWhenAbsolute) {
  const std::vector<DirCase> cases = {
      {"/xdg/data", "/xdg/cache", "/xdg/data/dustline", "/xdg/cache/dustline"},
      {nullptr, nullptr, "/home/ann/.local/share/dustline", "/home/ann/.cache/dustline"},
      {"", "", "/home/ann/.local/share/dustline", "/home/ann/.cache/dustline"},
      {"relative/data", "rel", "/home/ann/.local/share/dustline", "/home/ann/.cache/dustline"},
  };
  // Fixes the base of the fallback paths, so the expected folders do not depend on who runs the
  // test.
  ScopedEnv home("HOME", "/home/ann");
  for (const DirCase& c : cases) {
    SCOPED_TRACE(c.dataDir);
    // Lives for one round, so the variable is restored before the next case sets its own value.
    ScopedEnv data("XDG_DATA_HOME", c.xdgData);
    ScopedEnv cache("XDG_CACHE_HOME", c.xdgCache);
    EXPECT_EQ(defaultDataDir(), fs::path(c.dataDir));
    EXPECT_EQ(defaultCacheDir(), fs::path(c.cacheDir));
    EXPECT_EQ(defaultProgressStorePath(), fs::path(c.dataDir) / "progress.db");
  }
}

}  // namespace
}  // namespace dl
