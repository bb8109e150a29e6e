// A game killed at any moment while it saves. A child process writes committed
// keys one after another (with a checkpoint now and then, as the save points
// make) and is killed with SIGKILL at a random moment. Each time, the store must
// open as a file, tell of no damage, and hold exactly the writes up to some
// point: every write the child saw return, and nothing after the point.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/SqliteStore.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 30;
constexpr int kLongestLifeMicros = 30000;
constexpr int kWritesPerCheckpoint = 64;

std::string key(int i) { return "key" + std::to_string(i); }

// The child: writes key<i> = i from `from` on until it is killed, and reports
// each write that returned down `report`.
[[noreturn]] void writeUntilKilled(const fs::path& file, int from, int report) {
  auto store = SqliteStore::open(file);
  for (int i = from;; ++i) {
    store->setInt(key(i), i);
    if (i % kWritesPerCheckpoint == kWritesPerCheckpoint - 1) store->checkpoint();
    if (write(report, &i, sizeof i) != sizeof i) _exit(1);
  }
}

// The last write the child reported as returned, or from - 1.
int lastReported(int report, int from) {
  int last = from - 1, value = 0;
  while (read(report, &value, sizeof value) == sizeof value) last = value;
  return last;
}

int64_t rowCount(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM progress", -1, &stmt, nullptr);
  int64_t count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

bool onlyTheStoreFiles(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.path().filename().string().starts_with(kProgressStoreFileName)) return false;
    if (entry.path().filename().string().find("damaged") != std::string::npos) return false;
  }
  return true;
}

TEST(StoreCrashTest, AKilledWriterLeavesExactlyAPrefixOfItsWrites) {
  const fs::path dir = fs::temp_directory_path() / ("dustline-crash-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / kProgressStoreFileName;
  std::mt19937 random(15);
  std::uniform_int_distribution<int> life(0, kLongestLifeMicros);
  int kept = 0;  // key0 .. key<kept - 1> are in the store

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      writeUntilKilled(file, kept, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    usleep(static_cast<useconds_t>(life(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const int confirmed = lastReported(pipeEnds[0], kept);
    close(pipeEnds[0]);

    Log::clear();
    auto store = SqliteStore::open(file);
    ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr) << "the store always opens as a file";
    EXPECT_TRUE(store->takeNotices().empty());
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
    int prefix = 0;
    while (store->getInt(key(prefix), -1) == prefix) ++prefix;
    EXPECT_GT(prefix, confirmed) << "a write that returned was lost";
    store.reset();
    EXPECT_EQ(rowCount(file), prefix) << "nothing beyond the prefix";
    EXPECT_TRUE(onlyTheStoreFiles(dir));
    kept = prefix;
  }
  EXPECT_GT(kept, kKills) << "the child got to write";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dl
