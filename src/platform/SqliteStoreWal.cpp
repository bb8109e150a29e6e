#include "platform/SqliteStoreWal.h"

#include <algorithm>
#include <cstring>

namespace dl {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagicLittle = 0x377f0682, kMagicBig = 0x377f0683;
constexpr uint32_t kVersion = 3007000;
// The index's header: two copies of 48 bytes, then the checkpoint's record.
constexpr size_t kIndexHeaderSize = 48, kIndexChecksummed = 40, kFoldedAt = 96, kIndexMinimum = 136;

uint32_t byteAt(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

uint32_t bigEndian32(std::string_view bytes, size_t at) {
  return byteAt(bytes, at) << 24 | byteAt(bytes, at + 1) << 16 | byteAt(bytes, at + 2) << 8 | byteAt(bytes, at + 3);
}

uint32_t littleEndian32(std::string_view bytes, size_t at) {
  return byteAt(bytes, at + 3) << 24 | byteAt(bytes, at + 2) << 16 | byteAt(bytes, at + 1) << 8 | byteAt(bytes, at);
}

// A power of two from 512 to 65536, as every SQLite page size is.
bool plausiblePageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// SQLite's running checksum of the log: pairs of 32-bit words, read in the byte
// order the log's magic names.
struct Checksum {
  uint32_t s1 = 0, s2 = 0;
  bool bigEndian = true;
  void add(std::string_view bytes) {
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      s1 += word(bytes, at) + s2;
      s2 += word(bytes, at + 4) + s1;
    }
  }
  uint32_t word(std::string_view bytes, size_t at) const {
    return bigEndian ? bigEndian32(bytes, at) : littleEndian32(bytes, at);
  }
  bool matches(std::string_view bytes, size_t at) const {
    return bigEndian32(bytes, at) == s1 && bigEndian32(bytes, at + 4) == s2;
  }
};

// Follows the frames as SQLite's recovery does: each must carry the header's
// salts and continue the checksum; the last commit before the first that fails
// ends what can be used.
void findUsableFrames(std::string_view log, Checksum sum, WalContents& contents) {
  const size_t frameSize = kFrameHeaderSize + static_cast<size_t>(contents.pageSize);
  for (size_t at = kHeaderSize; at + frameSize <= log.size(); at += frameSize) {
    const bool sameRun = bigEndian32(log, at + 8) == contents.salt1 && bigEndian32(log, at + 12) == contents.salt2;
    if (!sameRun || bigEndian32(log, at) == 0) return;
    sum.add(log.substr(at, 8));
    sum.add(log.substr(at + kFrameHeaderSize, static_cast<size_t>(contents.pageSize)));
    if (!sum.matches(log, at + 16)) return;
    if (uint32_t pages = bigEndian32(log, at + 4); pages != 0) {
      contents.usableFrames = static_cast<int64_t>((at - kHeaderSize) / frameSize) + 1;
      contents.databasePages = pages;
    }
  }
}

void countCommittedFrames(std::string_view log, WalContents& contents) {
  const size_t frameSize = kFrameHeaderSize + static_cast<size_t>(contents.pageSize);
  const int64_t wholeFrames = static_cast<int64_t>((log.size() - kHeaderSize) / frameSize);
  if (!contents.headerValid) {
    contents.committedFrames = wholeFrames;
    return;
  }
  for (int64_t frame = 0; frame < wholeFrames; ++frame) {
    size_t at = kHeaderSize + static_cast<size_t>(frame) * frameSize;
    bool thisRun = bigEndian32(log, at + 8) == contents.salt1 && bigEndian32(log, at + 12) == contents.salt2;
    if (thisRun && bigEndian32(log, at + 4) != 0) contents.committedFrames = frame + 1;
  }
}

}  // namespace

WalContents readWalContents(std::string_view log, int pageSize) {
  WalContents contents;
  if (log.size() < kHeaderSize) return contents;
  const uint32_t magic = bigEndian32(log, 0), ownPageSize = bigEndian32(log, 8);
  Checksum sum;
  sum.bigEndian = magic == kMagicBig;
  sum.add(log.substr(0, 24));
  contents.headerValid = (magic == kMagicLittle || magic == kMagicBig) && bigEndian32(log, 4) == kVersion &&
                         plausiblePageSize(ownPageSize) && sum.matches(log, 24);
  const uint32_t size = contents.headerValid ? ownPageSize : static_cast<uint32_t>(pageSize);
  if (!plausiblePageSize(size)) return contents;
  contents.pageSize = static_cast<int>(size);
  contents.salt1 = bigEndian32(log, 16);
  contents.salt2 = bigEndian32(log, 20);
  countCommittedFrames(log, contents);
  if (contents.headerValid) findUsableFrames(log, sum, contents);
  return contents;
}

// The index is in the machine's own byte order; the game runs on little-endian machines.
WalIndex readWalIndex(std::string_view shm) {
  WalIndex index;
  if (shm.size() < kIndexMinimum) return index;
  const std::string_view first = shm.substr(0, kIndexHeaderSize), second = shm.substr(kIndexHeaderSize, kIndexHeaderSize);
  uint32_t s1 = 0, s2 = 0;
  for (size_t at = 0; at < kIndexChecksummed; at += 8) {
    s1 += littleEndian32(first, at) + s2;
    s2 += littleEndian32(first, at + 4) + s1;
  }
  index.valid = first == second && littleEndian32(first, 0) == kVersion && byteAt(first, 12) == 1 &&
                littleEndian32(first, 40) == s1 && littleEndian32(first, 44) == s2;
  if (!index.valid) return index;
  index.frames = littleEndian32(first, 16);
  index.salt1 = bigEndian32(first, 32);  // copied byte for byte from the log's header
  index.salt2 = bigEndian32(first, 36);
  index.folded = littleEndian32(shm, kFoldedAt);
  return index;
}

int64_t framesLost(const WalContents& log, bool logPresent, const WalIndex& index) {
  if (!index.valid) return 0;
  // A log whose header holds names its own run: an index of another run says nothing of it.
  if (logPresent && log.headerValid && (log.salt1 != index.salt1 || log.salt2 != index.salt2)) return 0;
  // Frames already folded into the main file are not lost with the log.
  const int64_t kept = std::max<int64_t>(logPresent ? log.usableFrames : 0, index.folded);
  return std::max<int64_t>(0, static_cast<int64_t>(index.frames) - kept);
}

std::string databaseImage(std::string_view main, std::string_view log) {
  std::string image(main);
  const WalContents contents = readWalContents(log, headerPageSize(main));
  if (contents.usableFrames == 0) return image;
  const size_t pageSize = static_cast<size_t>(contents.pageSize), frameSize = kFrameHeaderSize + pageSize;
  image.resize(static_cast<size_t>(contents.databasePages) * pageSize, '\0');
  for (int64_t frame = 0; frame < contents.usableFrames; ++frame) {
    const size_t at = kHeaderSize + static_cast<size_t>(frame) * frameSize;
    const size_t page = bigEndian32(log, at) - 1;
    if (page >= contents.databasePages) continue;  // cut off by a later commit that shrank the file
    std::memcpy(image.data() + page * pageSize, log.data() + at + kFrameHeaderSize, pageSize);
  }
  return image;
}

int headerPageSize(std::string_view main) {
  if (main.size() < 100) return 0;
  const uint32_t size = byteAt(main, 16) << 8 | byteAt(main, 17);
  if (size == 1) return 65536;
  return plausiblePageSize(size) ? static_cast<int>(size) : 0;
}

std::string pagesBeyondUsable(std::string_view log, const WalContents& contents) {
  if (contents.pageSize == 0) return {};
  const size_t pageSize = static_cast<size_t>(contents.pageSize), frameSize = kFrameHeaderSize + pageSize;
  std::string pages;
  // A frame cut short still holds the rows at its page's start: the rest reads as zeros.
  for (size_t at = kHeaderSize + static_cast<size_t>(contents.usableFrames) * frameSize;
       at + kFrameHeaderSize < log.size(); at += frameSize) {
    const bool sameRun = bigEndian32(log, at + 8) == contents.salt1 && bigEndian32(log, at + 12) == contents.salt2;
    if (!sameRun && contents.headerValid) continue;
    std::string page(log.substr(at + kFrameHeaderSize, pageSize));
    page.resize(pageSize, '\0');
    pages += page;
  }
  return pages;
}

}  // namespace dl
