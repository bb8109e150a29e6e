#pragma once
// SHA-256 of bytes: names a kept file after what it holds, or checks that a file the
// game wrote earlier comes back as it was written.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dl {

using Sha256 = std::array<std::uint8_t, 32>;

Sha256 sha256(std::span<const std::uint8_t> bytes);
/// The digest of `text` as 64 lower-case hex digits.
std::string sha256Hex(std::string_view text);

}  // namespace dl
