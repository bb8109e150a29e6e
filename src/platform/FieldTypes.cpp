/*
 * Turns scene JSON into operation arguments and back, and builds the messages for names and keys
 * that match nothing known. Rejections leave as FieldError, to which callers in the header prepend
 * the key being read.
 */
#include "platform/FieldTypes.h"

#include <algorithm>

namespace dl {

namespace detail {

void unknownName(const nlohmann::json& got, const char* const* names, size_t count) {
  std::string choices;
  for (size_t i = 0; i < count; ++i) choices += (i ? ", " : "") + std::string(names[i]);
  throw FieldError("expected one of " + choices + "; found " + got.dump());
}

// Runs before any member is read, so a misspelt optional key is an error instead of silently
// leaving the default.
void checkKeys(const nlohmann::json& j, const std::vector<std::string>& known) {
  for (auto& [key, _] : j.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) throw FieldError("unknown key \"" + key + "\"");
}

}  // namespace detail

void FieldTraits<Value>::read(Value& v, const nlohmann::json& j, ReferenceResolver& r) {
  // The JSON spelling picks the type: 3 is held as an int, 3.0 as a float.
  if (j.is_number_integer()) {
    int i = 0;
    FieldTraits<int>::read(i, j, r);
    v = i;
  } else if (j.is_null()) {
    v = std::monostate{};
  } else if (j.is_boolean()) {
    v = j.get<bool>();
  } else if (j.is_number_float()) {
    float f = 0;
    FieldTraits<float>::read(f, j, r);
    v = f;
  } else if (j.is_string()) {
    v = j.get<std::string>();
  } else {
    detail::wrongType("null, a number, a bool or a string", j);
  }
}

// An Object* is written as its path, so reading it back gives a string.
nlohmann::json FieldTraits<Value>::write(const Value& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, Object*>) return x ? nlohmann::json(x->path()) : nullptr;
        else return x;
      },
      v);
}

}  // namespace dl
