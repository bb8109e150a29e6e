/*
 * Checks who may write to the game's data folder, where the log and the caches go, and what the
 * player is told. The first DataFolder on a directory holds it until it is destroyed. A later one
 * on the same directory gets a copy of the store that takes changes without saving them. The tests
 * depend on object lifetimes, so inner blocks and temporaries decide when a folder is held and
 * when it is free.
 */
#include "platform/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "platform/DataDir.h"
#include "platform/Log.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // A variable that was not set leaves saved_ empty, so the destructor unsets it again instead
    // of setting it to an empty string.
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // Keyed by full path, so an added, removed or changed file makes two snapshots differ.
    files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    fs::remove_all(root);
  }
  void TearDown() override {
    // Whether caches are kept is set through a free function, not on the fixture, so it is put
    // back here for the next test.
    keepNoCaches(false);
    fs::remove_all(root);
  }

  fs::path root = fs::temp_directory_path() / ("dustline-folder-test-" + std::to_string(getpid()));
  fs::path dir = root / "data";
};

TEST_F(DataFolderTest, ASecondGameOnTheSameFolderPlaysACopyAndWritesNothing) {
  DataFolder first(dir, false);
  ASSERT_TRUE(first.writes());
  auto saved = first.openStore();
  saved->setInt("cash", 200);
  saved->setString("profile_username", "Ann");
  // Taken while the first game is still open, so that only the second game's doings can change the
  // folder before the comparison.
  const auto before = contents(dir);

  {
    DataFolder second(dir, false);
    EXPECT_FALSE(second.writes());
    EXPECT_TRUE(second.logFile().empty());
    EXPECT_TRUE(runCacheDir("navmesh").empty()) << "no caches either";
    auto copy = second.openStore();
    EXPECT_EQ(copy->getInt("cash"), 200);
    EXPECT_EQ(copy->getString("profile_username"), "Ann");
    // The copy sees its own change at once, 5 in place of 200, while the first game's store still
    // reads 200 at the end.
    copy->setInt("cash", 5);
    EXPECT_EQ(copy->getInt("cash"), 5);
    auto notices = copy->takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("Another copy of the game is already playing"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("nothing you do here will be kept"), std::string::npos) << notices[0];
    ASSERT_FALSE(Log::lines().empty());
    EXPECT_NE(Log::lines().back().find("Another game is already playing"), std::string::npos);
  }
  EXPECT_TRUE(contents(dir) == before) << "the second game wrote to the folder";
  EXPECT_EQ(saved->getInt("cash"), 200);

  // A third game is refused too: the second one ending must not release the first one's hold.
  EXPECT_FALSE(DataFolder(dir, false).writes()) << "the first game holds the folder until it ends";
}

TEST_F(DataFolderTest, TheFolderIsFreeAgainWhenItsGameEnds) {
  { DataFolder first(dir, false); }
  DataFolder next(dir, false);
  EXPECT_TRUE(next.writes());
  EXPECT_FALSE(runCacheDir("navmesh").empty());
}

TEST_F(DataFolderTest, TheLogGoesUnderTheStateFolderOrBesideAChosenDataFolder) {
  ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
  ScopedEnv data("XDG_DATA_HOME", (root / "share").string());
  // An empty directory means the default place, where the log goes under the state folder. Each
  // temporary ends with its statement, so the folder is free for the next line.
  EXPECT_EQ(DataFolder({}, false).logFile(), root / "state" / "dustline" / kLogFileName);
  EXPECT_EQ(DataFolder(dir, false).logFile(), dir / kLogFileName);
  EXPECT_TRUE(DataFolder(dir, true).logFile().empty());
}

TEST_F(DataFolderTest, AMemoryStoreRunUsesNoFolderAndNoCaches) {
  DataFolder folder(dir, true);
  EXPECT_FALSE(folder.writes());
  EXPECT_TRUE(runCacheDir("images").empty());
  auto store = folder.openStore();
  store->setInt("cash", 1);
  EXPECT_TRUE(store->takeNotices().empty());
  // Checked after a value was stored, so neither opening the store nor writing to it may create
  // the folder.
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(DataFolderTest, NewFoldersAreThePlayersAlone) {
  const fs::path deep = root / "a" / "b" / "c";
  std::error_code ec;
  ASSERT_TRUE(makePrivateFolders(deep, ec)) << ec.message();
  // Each level made on the way down is checked, not just the deepest one.
  for (const fs::path& folder : {root / "a", root / "a" / "b", deep}) {
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  // A plain file standing where a parent folder is needed makes the creation fail, and the error
  // code must say so.
  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(makePrivateFolders(root / "file" / "inside", ec));
  EXPECT_TRUE(ec);
}

}  // namespace
}  // namespace dl
