#pragma once
// Builds small WAV files for the audio tests: 8-bit mono, so one byte per sample.
#include <cstdint>
#include <string>

namespace dl::test {

inline std::string le32(uint32_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff), static_cast<char>(v >> 16 & 0xff),
          static_cast<char>(v >> 24 & 0xff)};
}

inline std::string chunk(const std::string& id, const std::string& body, uint32_t claimedSize) {
  return id + le32(claimedSize) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

/// `samples` bytes of silence at `rate` samples a second; the data chunk may claim
/// another size, and `before` is put between the format and the data chunks.
inline std::string wavBytes(uint32_t rate, uint32_t samples, const std::string& before = "",
                            int64_t claimedData = -1) {
  std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(rate) + le32(rate) + std::string("\x01\x00\x08\x00", 4);
  std::string body = "WAVE" + chunk("fmt ", fmt, 16) + before +
                     chunk("data", std::string(samples, '\x80'),
                           claimedData < 0 ? samples : static_cast<uint32_t>(claimedData));
  return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

}  // namespace dl::test
