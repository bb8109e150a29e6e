/*
 * Walks the chunks of a RIFF WAVE file in file order, remembering the byte rate from the format
 * chunk until the data chunk turns up. The length is the data size over that rate: 352800 bytes at
 * 176400 bytes per second give 2 s. No samples are read, and a file that ends before its data
 * chunk gives nothing.
 */
#include "platform/audio/WavLength.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/Resources.h"

namespace dl {

namespace {

// The top byte is widened before the shift because 0x80 or more, shifted by 24, would not fit a
// signed int.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct Chunk {
  char id[4];
  uint32_t size;
  std::streamoff start;  // of its body
};

std::optional<Chunk> nextChunk(std::ifstream& in) {
  std::array<unsigned char, 8> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  Chunk c{};
  std::memcpy(c.id, head.data(), 4);
  c.size = le32(head.data() + 4);
  c.start = in.tellg();
  return c;
}

}  // namespace

// The data chunk's size over the format's bytes per second; a data chunk that
// claims more than the file holds counts only what is there.
std::optional<double> WavLength::read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  std::error_code ec;
  auto fileSize = static_cast<std::streamoff>(std::filesystem::file_size(file, ec));
  uint32_t bytesPerSecond = 0;
  while (auto c = nextChunk(in)) {
    if (std::memcmp(c->id, "fmt ", 4) == 0 && c->size >= 16) {
      std::array<unsigned char, 16> fmt{};
      if (!in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) return std::nullopt;
      bytesPerSecond = le32(fmt.data() + 8);
    } else if (std::memcmp(c->id, "data", 4) == 0) {
      // A data chunk ahead of any usable format chunk has no rate to divide by.
      if (bytesPerSecond == 0) return std::nullopt;
      auto held = std::min<std::streamoff>(c->size, fileSize - c->start);
      return static_cast<double>(held) / bytesPerSecond;
    }
    // Seeks from the chunk's start, whatever part of the body was read. Bodies are padded to even
    // size: 5 bytes at offset 20 put the next header at 26.
    in.seekg(c->start + c->size + (c->size & 1));
  }
  return std::nullopt;
}

double WavLength::of(const AudioClip& clip) { return read(clip.file).value_or(1.0); }

}  // namespace dl
