/*
 * Checks outside data before the rest of the program relies on it: nesting depth, file kind and
 * size, UTF-8 form and number ranges. The functions are independent and keep no state between
 * calls. Refusal is reported through the return value, and the number converters leave their
 * output untouched when they refuse.
 */
#include "platform/BoundedInput.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace dl {

int lineNestedTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  int line = 1;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, the text "[[[" is refused at its third bracket, and the line reached so
      // far is returned.
      if (++depth > maxDepth) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

std::optional<std::string> readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error) {
  // The error code makes the status and size queries report failure here instead of throwing.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "cannot be read";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "is not a regular file";
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot be read";
    return std::nullopt;
  }
  if (size > maxBytes) {
    error = "is longer than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  // One byte past the limit is asked for, in case the file grew after its size was taken.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A 10-byte file is asked for 11 bytes and yields 10, so the spare byte is cut off; an eleventh
  // byte that did arrive stays and is measured against the limit.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > maxBytes) {
    error = "is longer than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  return text;
}

bool jsonToFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // The range is tested as a double, because converting a value too large for a float is
  // undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool validUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask drops the length marker from the lead byte. For the bytes C3 A9 it keeps 3, and the
    // loop then makes (3 << 6) | 0x29, which is 0xE9.
    unsigned code = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, the surrogates and past the last code point are not UTF-8.
    static constexpr unsigned kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the 0x80 that a two-byte form must reach, so they are
    // refused.
    if (code < kShortest[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return false;
    i += length;
  }
  return true;
}

bool jsonToInt(const nlohmann::json& j, int& out) {
  constexpr long long kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Unsigned values come first because is_number_integer is true for them too, and a huge one read
  // as long long could turn negative and pass. Among floats, 3.0 is accepted and 3.5 is not.
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > static_cast<unsigned long long>(kMax)) return false;
  } else if (j.is_number_integer()) {
    if (j.get<long long>() < kMin || j.get<long long>() > kMax) return false;
  } else if (!j.is_number_float() || std::floor(j.get<double>()) != j.get<double>() || j.get<double>() < kMin ||
             j.get<double>() > kMax) {
    return false;
  }
  // A double holds every 32-bit int exactly, so this one conversion serves all three kinds.
  out = static_cast<int>(j.get<double>());
  return true;
}

}  // namespace dl
