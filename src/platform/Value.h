#pragma once
// An argument passed to an operation called by name (buttons, animation events,
// messages, delayed calls, scenario commands).
#include <optional>
#include <string>
#include <variant>

namespace dl {

class Object;

using Value = std::variant<std::monostate, int, float, bool, std::string, Object*>;

/// Readable form of a value, for logs and error messages.
std::string describe(const Value& v);

}  // namespace dl
