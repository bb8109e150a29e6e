#pragma once
// Limits on what the game reads from files, the progress store and the network.
//
// nlohmann's values copy, compare, print and free themselves by recursion, one call
// per level of nesting, so a text nested a few hundred thousand levels deep would
// overflow the stack: such a text is refused before it is parsed. Files are read
// only when they are regular files of a bounded size, so a device or a pipe named
// by mistake (/dev/zero) is refused instead of read forever.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace dl {

/// Far deeper than any scene or record the game writes (scenes nest about 20 levels).
inline constexpr int kMaxJsonDepth = 100;

/// The line (from 1) on which `text` first nests deeper than `maxDepth` arrays and
/// objects, or 0 when it never does. Brackets inside strings do not count.
int lineNestedTooDeep(std::string_view text, int maxDepth = kMaxJsonDepth);

/// The whole content of a regular file of at most `maxBytes`; nothing, with the
/// reason in `error`, when it is missing, unreadable, not a regular file or longer.
std::optional<std::string> readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error);

/// Whether `text` is well-formed UTF-8 (what JSON, the log and the interface's texts hold).
bool validUtf8(std::string_view text);

/// A JSON number as an int, when it is whole and within a 32-bit int's range.
bool jsonToInt(const nlohmann::json& j, int& out);
/// A JSON number as a float, when it is finite and within a float's range.
bool jsonToFloat(const nlohmann::json& j, float& out);

}  // namespace dl
