#pragma once
// What a store's write-ahead log file holds, read by SQLite's published file
// format: a 32-byte header (magic, version, page size, checkpoint number, two
// salts, a checksum), then frames of a 24-byte header (page number, the database
// size for a frame that commits a transaction, the two salts, a checksum) and a page.
#include <cstdint>
#include <string_view>

namespace dl {

struct WalContents {
  /// Frames that end where a commit frame of the log's current run ends: the
  /// frames a reader could use if nothing were damaged. Frames of an older run
  /// (other salts) and the frames of a transaction cut off before its commit do
  /// not count. With a header that is not a log header, every whole frame counts.
  int64_t committedFrames = 0;
  bool headerValid = false;
};

/// Reads `log`, the bytes of a -wal file. `pageSize` is the database's page size,
/// used only when the log's own header is unreadable.
WalContents readWalContents(std::string_view log, int pageSize);

}  // namespace dl
