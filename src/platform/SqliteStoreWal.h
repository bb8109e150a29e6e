#pragma once
// What a store's write-ahead log and its index hold, read by SQLite's published
// file format, without SQLite: the store checks them before SQLite opens the file
// (opening drops what SQLite cannot verify, and rewrites the index), and a store
// that cannot be written is read from them.
//  - the -wal: a 32-byte header (magic, version, page size, checkpoint number, two
//    salts, a checksum), then frames of a 24-byte header (page number, the
//    database size for a frame that commits a transaction, the two salts, a
//    running checksum) and a page;
//  - the -shm: the index every connection shares, headed by two copies of the
//    log's state (its usable frames, their salts) and how many were folded in.
#include <cstdint>
#include <string>
#include <string_view>

namespace dl {

struct WalContents {
  /// Frames that end where a commit frame of the log's current run ends: the
  /// frames a reader could use if nothing were damaged. Frames of an older run
  /// (other salts) and the frames of a transaction cut off before its commit do
  /// not count. With a header that is not a log header, every whole frame counts.
  int64_t committedFrames = 0;
  /// Frames SQLite itself would use: up to the last commit before the first frame
  /// whose salts or running checksum fail.
  int64_t usableFrames = 0;
  /// The database's size in pages after the last usable commit.
  uint32_t databasePages = 0;
  /// Magic, version, page size and the header's checksum all hold.
  bool headerValid = false;
  int pageSize = 0;
  uint32_t salt1 = 0, salt2 = 0;
};

/// Reads `log`, the bytes of a -wal file. `pageSize` is the database's page size,
/// used only when the log's own header is unreadable.
WalContents readWalContents(std::string_view log, int pageSize);

/// The log's state as the last writer left it in the -shm file.
struct WalIndex {
  /// Both copies of the header agree and their checksum holds.
  bool valid = false;
  /// Frames the last writer committed, and how many of them are in the main file.
  uint32_t frames = 0, folded = 0;
  uint32_t salt1 = 0, salt2 = 0;
};

WalIndex readWalIndex(std::string_view shm);

/// Frames the last writer committed that the log no longer yields: those the
/// index counts beyond what SQLite can use and the main file already holds
/// (none when the index is missing, damaged or of another run of the log).
int64_t framesLost(const WalContents& log, bool logPresent, const WalIndex& index);

/// The database as a reader sees it: `main` (the file's bytes) with the log's
/// usable frames written over it, at the size of the last usable commit.
std::string databaseImage(std::string_view main, std::string_view log);

/// The page size a database file's header gives, or 0 when it gives none.
int headerPageSize(std::string_view main);

/// The pages of the log's frames after the usable ones (of its current run, when
/// its header says which), each a whole page (a frame cut short filled out with
/// zeros): what a damaged log still holds of the saves that could not be read back.
std::string pagesBeyondUsable(std::string_view log, const WalContents& contents);

}  // namespace dl
