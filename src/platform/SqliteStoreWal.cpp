#include "platform/SqliteStoreWal.h"

namespace dl {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagicLittle = 0x377f0682, kMagicBig = 0x377f0683;

uint32_t bigEndian32(std::string_view bytes, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// A power of two from 512 to 65536, as every SQLite page size is.
bool plausiblePageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

}  // namespace

WalContents readWalContents(std::string_view log, int pageSize) {
  WalContents contents;
  if (log.size() < kHeaderSize) return contents;
  uint32_t magic = bigEndian32(log, 0);
  uint32_t ownPageSize = bigEndian32(log, 8);
  contents.headerValid = (magic == kMagicLittle || magic == kMagicBig) && plausiblePageSize(ownPageSize);
  uint32_t size = contents.headerValid ? ownPageSize : static_cast<uint32_t>(pageSize);
  if (!plausiblePageSize(size)) return contents;
  const size_t frameSize = kFrameHeaderSize + size;
  const int64_t wholeFrames = static_cast<int64_t>((log.size() - kHeaderSize) / frameSize);
  if (!contents.headerValid) {
    contents.committedFrames = wholeFrames;
    return contents;
  }
  const uint32_t salt1 = bigEndian32(log, 16), salt2 = bigEndian32(log, 20);
  for (int64_t frame = 0; frame < wholeFrames; ++frame) {
    size_t at = kHeaderSize + static_cast<size_t>(frame) * frameSize;
    bool thisRun = bigEndian32(log, at + 8) == salt1 && bigEndian32(log, at + 12) == salt2;
    if (thisRun && bigEndian32(log, at + 4) != 0) contents.committedFrames = frame + 1;
  }
  return contents;
}

}  // namespace dl
