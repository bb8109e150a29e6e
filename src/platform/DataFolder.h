#pragma once
// The folder of the saved progress for one run of the game, and what goes with
// it: the log file and the caches. One game at a time plays on a folder: the
// first takes a lock on it for as long as it runs; a second game started on the
// same folder is told so, and plays on a copy of the progress in memory, writing
// nothing at all (no store, no log file, no caches).
#include <filesystem>
#include <memory>

#include "platform/Store.h"

namespace dl {

class DataFolder {
 public:
  /// `dir` is the --data-dir, or empty for defaultDataDir(). With `memoryStore` no
  /// folder is used: the run keeps nothing, not even its caches.
  DataFolder(const std::filesystem::path& dir, bool memoryStore);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  /// This run writes to the folder: no other game is using it.
  bool writes() const { return mode_ == Mode::Owner; }
  /// The store the run plays on: the folder's SqliteStore for the game that holds
  /// the folder, otherwise a MemoryStore (holding a copy of the folder's progress
  /// for a second game, with a notice saying why nothing will be kept).
  std::unique_ptr<Store> openStore() const;
  /// Where this run's log goes: defaultStateDir(), or beside the progress in a
  /// --data-dir; empty when the run writes nothing.
  std::filesystem::path logFile() const;

 private:
  enum class Mode { Memory, Owner, Second };
  std::filesystem::path dir_;
  bool chosen_;
  Mode mode_ = Mode::Memory;
  int lock_ = -1;
};

}  // namespace dl
