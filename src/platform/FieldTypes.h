#pragma once
// Scene field types beyond the basic ones of platform/Registration.h:
//
//   UnitFloat          a float held within 0..1 however it is set (fills, opacity, volume)
//   NamedEnumTraits    enums written by name in scene data ("top-left", "spot")
//   StructFields       small plain records written as JSON objects (button bindings,
//                      animator states); specialise StructFields<S> with a member table
//   Value              an operation argument: null, int, float, bool or string
//   map of string to T a JSON object, e.g. {"open": true}
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Registration.h"

namespace dl {

/// A float kept within 0..1 on every write, from code and from scene data alike.
class UnitFloat {
 public:
  UnitFloat(float v = 0) : v_(clamp(v)) {}
  UnitFloat& operator=(float v) {
    v_ = clamp(v);
    return *this;
  }
  operator float() const { return v_; }
  float value() const { return v_; }

 private:
  static float clamp(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
  float v_;
};

template <>
struct FieldTraits<UnitFloat> {
  static constexpr const char* name = "float from 0 to 1";
  static void read(UnitFloat& v, const nlohmann::json& j, ReferenceResolver& r) {
    float f = 0;
    FieldTraits<float>::read(f, j, r);
    v = f;
  }
  static nlohmann::json write(const UnitFloat& v) { return v.value(); }
  static void copy(UnitFloat& to, const UnitFloat& from, const CopyMap&) { to = from; }
};

namespace detail {
[[noreturn]] void unknownName(const nlohmann::json& got, const char* const* names, size_t count);
}

/// Field traits for an enum whose values scene data writes by name, in enum order:
///   inline constexpr std::array kShapeNames{"box", "sphere"};
///   template <> struct FieldTraits<Shape> : NamedEnumTraits<Shape, kShapeNames> {};
template <typename E, const auto& Names>
struct NamedEnumTraits {
  static constexpr const char* name = "name";
  static void read(E& v, const nlohmann::json& j, ReferenceResolver&) {
    for (size_t i = 0; j.is_string() && i < Names.size(); ++i)
      if (j.get<std::string>() == Names[i]) {
        v = static_cast<E>(i);
        return;
      }
    detail::unknownName(j, Names.data(), Names.size());
  }
  static nlohmann::json write(const E& v) { return Names.at(static_cast<size_t>(v)); }
  static void copy(E& to, const E& from, const CopyMap&) { to = from; }
};

/// One member of a record: its JSON key and whether scene data must give it.
template <typename S, typename F>
struct Member {
  const char* key;
  F S::*ptr;
  bool required = false;
};

/// Specialise with `static constexpr const char* name` and
/// `static constexpr auto members = std::tuple{Member<S, F>{"key", &S::m, true}, ...}`.
template <typename S>
struct StructFields;

namespace detail {
template <typename S>
concept HasStructFields = requires { StructFields<S>::members; };
void checkKeys(const nlohmann::json& j, const std::vector<std::string>& known);
}  // namespace detail

template <typename S>
  requires detail::HasStructFields<S>
struct FieldTraits<S> {
  static constexpr const char* name = StructFields<S>::name;

  static void read(S& v, const nlohmann::json& j, ReferenceResolver& r) {
    if (!j.is_object()) detail::wrongType(name, j);
    std::vector<std::string> keys;
    std::apply([&](const auto&... m) { (keys.push_back(m.key), ...); }, StructFields<S>::members);
    detail::checkKeys(j, keys);
    S out{};
    std::apply([&](const auto&... m) { (readMember(out, m, j, r), ...); }, StructFields<S>::members);
    v = std::move(out);
  }
  static nlohmann::json write(const S& v) {
    nlohmann::json out = nlohmann::json::object();
    std::apply([&](const auto&... m) { ((out[m.key] = fieldTraits(m).write(v.*m.ptr)), ...); },
               StructFields<S>::members);
    return out;
  }
  static void copy(S& to, const S& from, const CopyMap& map) {
    std::apply([&](const auto&... m) { (fieldTraits(m).copy(to.*m.ptr, from.*m.ptr, map), ...); },
               StructFields<S>::members);
  }

 private:
  template <typename F>
  static FieldTraits<F> fieldTraits(const Member<S, F>&) {
    return {};
  }
  template <typename F>
  static void readMember(S& out, const Member<S, F>& m, const nlohmann::json& j, ReferenceResolver& r) {
    if (!j.contains(m.key)) {
      if (m.required) throw FieldError(std::string("\"") + m.key + "\" is missing");
      return;
    }
    try {
      FieldTraits<F>::read(out.*m.ptr, j[m.key], r);
    } catch (const FieldError& e) {
      throw FieldError(std::string(m.key) + ": " + e.what());
    }
  }
};

/// An argument given in scene data; object arguments are not written in scenes.
template <>
struct FieldTraits<Value> {
  static constexpr const char* name = "argument";
  static void read(Value& v, const nlohmann::json& j, ReferenceResolver&);
  static nlohmann::json write(const Value& v);
  static void copy(Value& to, const Value& from, const CopyMap&) { to = from; }
};

template <typename T>
struct FieldTraits<std::map<std::string, T>> {
  static inline const std::string name = std::string("map of ") + FieldTraits<T>::name;
  static void read(std::map<std::string, T>& v, const nlohmann::json& j, ReferenceResolver& r) {
    if (!j.is_object()) detail::wrongType(name.c_str(), j);
    std::map<std::string, T> out;
    for (auto& [key, value] : j.items()) {
      try {
        FieldTraits<T>::read(out[key], value, r);
      } catch (const FieldError& e) {
        throw FieldError(key + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static nlohmann::json write(const std::map<std::string, T>& v) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : v) out[key] = FieldTraits<T>::write(value);
    return out;
  }
  static void copy(std::map<std::string, T>& to, const std::map<std::string, T>& from, const CopyMap& m) {
    to.clear();
    for (auto& [key, value] : from) FieldTraits<T>::copy(to[key], value, m);
  }
};

}  // namespace dl
