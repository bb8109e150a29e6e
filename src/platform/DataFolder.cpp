#include "platform/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// A lock on the folder itself (no lock file to leave behind); the system lets go
// of it when the game ends, however it ends. -1 when another game holds it.
int lockFolder(const fs::path& dir, bool& busy) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  busy = errno == EWOULDBLOCK;
  ::close(fd);
  return -1;
}

}  // namespace

DataFolder::DataFolder(const fs::path& dir, bool memoryStore)
    : dir_(dir.empty() ? defaultDataDir() : dir), chosen_(!dir.empty()) {
  if (memoryStore) {
    keepNoCaches(true);
    return;
  }
  // A folder that cannot be made or locked is the store's to tell about, when it cannot open.
  std::error_code ec;
  makePrivateFolders(dir_, ec);
  bool busy = false;
  lock_ = ec ? -1 : lockFolder(dir_, busy);
  mode_ = busy ? Mode::Second : Mode::Owner;
  keepNoCaches(mode_ != Mode::Owner);
  if (mode_ == Mode::Second) {
    Log::warning("Another game is already playing on the saved progress in " + dir_.string() +
                 "; this one plays on a copy in memory and writes nothing.");
  }
}

DataFolder::~DataFolder() {
  if (lock_ >= 0) ::close(lock_);
}

std::unique_ptr<Store> DataFolder::openStore() const {
  const fs::path file = dir_ / kProgressStoreFileName;
  if (mode_ == Mode::Owner) return SqliteStore::open(file);
  if (mode_ == Mode::Memory) return std::make_unique<MemoryStore>();
  auto copy = SqliteStore::readOnlyCopy(file);
  copy->addNotice("Another copy of the game is already playing with your saved progress in " + dir_.string() +
                  ". This one plays on a copy of it: nothing you do here will be kept.");
  return copy;
}

fs::path DataFolder::logFile() const {
  if (mode_ != Mode::Owner) return {};
  return (chosen_ ? dir_ : defaultStateDir()) / kLogFileName;
}

}  // namespace dl
