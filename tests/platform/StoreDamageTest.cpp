// The progress files as a killed game leaves them, then damaged as disks,
// careless hands and full or read-only file systems damage them. Reopened, the
// store must hold every committed key with its value, or tell the player what
// was lost; and every damaged file must still be there, at its place or moved
// aside, never deleted.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/SqliteStore.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

constexpr size_t kFrame = 24 + 4096;  // a frame of the store's 4096-byte pages
constexpr size_t kWalHeader = 32;

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void editBytes(const fs::path& file, const std::function<void(std::string&)>& edit) {
  std::string bytes = readBytes(file);
  edit(bytes);
  writeBytes(file, bytes);
}

std::string key(int i) { return "key" + std::to_string(i); }

// What the two launches committed: key0..key19 from the first, which quit as the
// game quits; then key20..key39 and key5 changed by the second, killed before it
// folded its log in, so those live only in the -wal.
std::map<std::string, int> committed() {
  std::map<std::string, int> keys;
  for (int i = 0; i < 40; ++i) keys[key(i)] = i;
  keys["key5"] = 500;
  return keys;
}

void leaveTwoLaunches(const fs::path& file) {
  {
    auto first = SqliteStore::open(file);
    for (int i = 0; i < 20; ++i) first->setInt(key(i), i);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto second = SqliteStore::open(file);
    for (int i = 20; i < 40; ++i) second->setInt(key(i), i);
    second->setInt("key5", 500);
    _exit(0);  // as a kill: no checkpoint, no close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

// How the player must hear of what could not come back.
enum class Told {
  Nothing,    // every key with its value; a notice may say what happened
  KeysNamed,  // every key with its value or named in a notice
  Loss,       // keys may be missing, and a notice says that progress is lost
};

struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> damage;
  Told told;
  bool launchesCleanly = false;  // the second launch quit as the game quits
};

class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("dustline-damage-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::map<std::string, std::string> storeFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "progress.db" || name == "progress.db-wal") files[name] = readBytes(entry.path());
  }
  return files;
}

bool keptSomewhere(const fs::path& dir, const std::string& name, const std::string& bytes) {
  if (readBytes(dir / name) == bytes) return true;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find("damaged") != std::string::npos && readBytes(entry.path()) == bytes)
      return true;
  }
  return false;
}

// `name` as a whole word of `text` ("key2" is not in "key20").
bool names(const std::string& text, const std::string& name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]))) return true;
  }
  return false;
}

class StoreDamageTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  void SetUp() override {
    Log::clear();
    leaveTwoLaunches(file);
    if (GetParam().launchesCleanly) {
      SqliteStore::open(file);
    }
  }

  // Opens the damaged store and checks what the player gets against what was committed.
  void checkEveryKeyOrTold(Store& store) {
    // A notice names a few keys; the log's warning, which reaches the terminal too, names all.
    std::string notices;
    for (const std::string& notice : store.takeNotices()) notices += notice + "\n";
    for (const std::string& line : Log::lines()) notices += line + "\n";
    for (const auto& [name, value] : committed()) {
      const int read = store.getInt(name, -1);
      if (read == value) continue;
      switch (GetParam().told) {
        case Told::Nothing: ADD_FAILURE() << name << " reads " << read << ", not " << value << "\n" << notices; break;
        case Told::KeysNamed: EXPECT_TRUE(names(notices, name)) << name << " lost unnamed:\n" << notices; break;
        case Told::Loss: EXPECT_TRUE(names(notices, "lost") || names(notices, "Lost")) << name << ":\n" << notices; break;
      }
    }
  }

  TempDir dir;
  fs::path file = dir.path() / kProgressStoreFileName;
  fs::path wal = file.string() + "-wal";
  fs::path shm = file.string() + "-shm";
};

TEST_P(StoreDamageTest, EveryCommittedKeyComesBackOrItsLossIsTold) {
  GetParam().damage(file);
  const auto damaged = storeFiles(dir.path());
  Log::clear();
  auto store = SqliteStore::open(file);
  checkEveryKeyOrTold(*store);
  for (const auto& [name, bytes] : damaged) {
    if (!bytes.empty()) {
      EXPECT_TRUE(keptSomewhere(dir.path(), name, bytes)) << name << " was not kept";
    }
  }
  // Play goes on, and what it saves is there at the next launch.
  store->setInt("cash", 200);
  store.reset();
  EXPECT_EQ(SqliteStore::open(file)->getInt("cash"), 200);
}

void deleteFile(const fs::path& file) { fs::remove(file); }
fs::path side(const fs::path& file, const char* suffix) { return file.string() + suffix; }

INSTANTIATE_TEST_SUITE_P(
    Damage, StoreDamageTest,
    ::testing::Values(
        DamageCase{"Untouched", [](const fs::path&) {}, Told::Nothing},
        DamageCase{"MainCutToZero", [](const fs::path& f) { writeBytes(f, ""); }, Told::Nothing},
        DamageCase{"MainDeleted", [](const fs::path& f) { deleteFile(f); }, Told::Nothing},
        DamageCase{"MainCutShort", [](const fs::path& f) { editBytes(f, [](std::string& b) { b.resize(4096); }); },
                   Told::Nothing},
        DamageCase{"IndexDeleted", [](const fs::path& f) { deleteFile(side(f, "-shm")); }, Told::Nothing},
        DamageCase{"LogDeleted", [](const fs::path& f) { deleteFile(side(f, "-wal")); }, Told::Loss},
        DamageCase{"LogCutShort",
                   [](const fs::path& f) {
                     editBytes(side(f, "-wal"), [](std::string& b) { b.resize(kWalHeader + 5 * kFrame); });
                   },
                   Told::Loss},
        DamageCase{"LogCutMidFrame",
                   [](const fs::path& f) { editBytes(side(f, "-wal"), [](std::string& b) { b.resize(b.size() - 9); }); },
                   Told::KeysNamed},
        DamageCase{"LogSaltFlipped",
                   [](const fs::path& f) { editBytes(side(f, "-wal"), [](std::string& b) { b[17] ^= 0x01; }); },
                   Told::KeysNamed},
        DamageCase{"LastFrameFlipped",
                   [](const fs::path& f) { editBytes(side(f, "-wal"), [](std::string& b) { b[b.size() - 700] ^= 0x40; }); },
                   Told::KeysNamed},
        DamageCase{"MiddleFrameFlipped",
                   [](const fs::path& f) {
                     editBytes(side(f, "-wal"), [](std::string& b) { b[kWalHeader + 8 * kFrame + 2000] ^= 0x01; });
                   },
                   Told::KeysNamed},
        DamageCase{"MainAndLogDeleted",
                   [](const fs::path& f) {
                     deleteFile(f);
                     deleteFile(side(f, "-wal"));
                     deleteFile(side(f, "-shm"));
                   },
                   Told::Loss},
        DamageCase{"HeaderMarkedForANewerGame", [](const fs::path& f) { editBytes(f, [](std::string& b) { b[18] = 3; }); },
                   Told::Nothing},
        DamageCase{"HeaderPageSizeGarbled",
                   [](const fs::path& f) { editBytes(f, [](std::string& b) { b[16] = b[17] = 0x7f; }); },
                   Told::Nothing},
        DamageCase{"HeaderMagicZeroed",
                   [](const fs::path& f) { editBytes(f, [](std::string& b) { std::fill_n(b.begin(), 16, '\0'); }); },
                   Told::Nothing},
        DamageCase{"TablePageDestroyedUnderItsLog",
                   [](const fs::path& f) {
                     editBytes(f, [](std::string& b) { std::fill(b.begin() + 4096, b.begin() + 8192, '\xff'); });
                   },
                   Told::Nothing},
        DamageCase{"TablePageDestroyedAfterAGoodLaunch",
                   [](const fs::path& f) {
                     editBytes(f, [](std::string& b) { std::fill(b.begin() + 4096, b.begin() + 8192, '\xff'); });
                   },
                   Told::Loss, true},
        DamageCase{"MainDeletedAfterAGoodLaunch", [](const fs::path& f) { deleteFile(f); }, Told::Loss, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Surroundings that cannot be written ----

class ScopedMount {
 public:
  ~ScopedMount() {
    if (!target_.empty()) umount2(target_.c_str(), MNT_DETACH);
  }
  // A read-only view of `path` (a file or a folder) over itself.
  bool readOnly(const fs::path& path) {
    if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    target_ = path;
    return mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  bool smallDisk(const fs::path& path) {
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
    target_ = path;
    return true;
  }

 private:
  fs::path target_;
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

void fillDisk(const fs::path& folder) {
  std::ofstream filler(folder / "filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (filler.write(block.data(), block.size())) {
  }
}

bool everyKeyReads(Store& store) {
  for (const auto& [name, value] : committed()) {
    if (store.getInt(name, -1) != value) return false;
  }
  return true;
}

bool anyNoticeSays(Store& store, const std::string& words) {
  for (const std::string& notice : store.takeNotices()) {
    if (notice.find(words) != std::string::npos) return true;
  }
  return false;
}

bool logMentionsDamage() {
  for (const std::string& line : Log::lines()) {
    if (line.find("damaged") != std::string::npos) return true;
  }
  return false;
}

class StoreSurroundingsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { Log::clear(); }
  void leaveLaunches(const fs::path& file) {
    leaveTwoLaunches(file);
    if (GetParam()) {
      SqliteStore::open(file);
    }
  }
  TempDir dir;
};

// Whether the last launch quit cleanly or was killed with its log unfolded.
INSTANTIATE_TEST_SUITE_P(LastLaunch, StoreSurroundingsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "QuitCleanly" : "Killed"; });

TEST_P(StoreSurroundingsTest, AReadOnlyFileIsPlayedNotHidden) {
  const fs::path file = dir.path() / kProgressStoreFileName;
  leaveLaunches(file);
  const auto before = storeFiles(dir.path());
  ScopedMount mount;
  if (geteuid() == 0 ? !mount.readOnly(file) : (fs::permissions(file, fs::perms::owner_read), false)) {
    GTEST_SKIP() << "cannot make the file read-only here";
  }
  auto store = SqliteStore::open(file);
  EXPECT_TRUE(everyKeyReads(*store));
  EXPECT_TRUE(anyNoticeSays(*store, "was loaded, but it cannot be saved there"));
  EXPECT_FALSE(logMentionsDamage());
  store->setInt("cash", 200);
  EXPECT_EQ(store->getInt("cash"), 200);
  store.reset();
  EXPECT_TRUE(storeFiles(dir.path()) == before) << "the file and its log are as they were";
}

TEST_P(StoreSurroundingsTest, AFullDiskWithTheTempFolderOnItHidesNothing) {
  const fs::path disk = dir.path() / "disk";
  fs::create_directories(disk);
  ScopedMount mount;
  if (geteuid() != 0 || !mount.smallDisk(disk)) GTEST_SKIP() << "cannot mount a small file system here";
  const fs::path file = disk / "data" / kProgressStoreFileName;
  leaveLaunches(file);
  fs::create_directories(disk / "tmp");
  ScopedEnv temp("TMPDIR", (disk / "tmp").string());
  fillDisk(disk);

  auto store = SqliteStore::open(file);
  EXPECT_TRUE(everyKeyReads(*store));
  store->setInt("cash", 200);
  EXPECT_EQ(store->getInt("cash"), 200);
  EXPECT_TRUE(everyKeyReads(*store));
  EXPECT_TRUE(anyNoticeSays(*store, "the disk is full"));
}

}  // namespace
}  // namespace dl
