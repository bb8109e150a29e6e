/*
 * Turns a DL_COMPONENT block into type-erased functions stored in the class's ClassInfo. The macro
 * runs during static initialisation: registerClass creates the entry, then the block fills it
 * through a ClassBuilder. There field() binds a member pointer to the reading, writing and copying
 * that FieldTraits gives for its type, and op() binds a method to an argument kind. The stored
 * functions cast Component to the registered class without a check, so they must be run only on
 * instances of that class or of one derived from it.
 */
#pragma once
// Declarative registration of a component class, next to its code:
//
//   DL_COMPONENT(Doors) {
//     cls.field("openAngle", &Doors::openAngle)
//        .op("OpenDoor", &Doors::OpenDoor);
//   }
//
// Field types: bool, int, float, std::string, Vec3, Color, enums (as ints),
// Ref<Object> (an object path, or "@Name" for a resource template), Ref<C> for a
// component class C (the path of its object), const Picture*, const AudioClip*,
// and std::vector of any of these. Operations take no argument or one of int,
// float, bool, std::string, Object*.
#include <nlohmann/json.hpp>
#include <type_traits>
#include <typeindex>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/Resources.h"

namespace dl {

// Left undefined so that a field of an unsupported type fails to compile. A new specialisation
// needs name, read, write and copy, since ClassBuilder::field uses all four.
template <typename T>
struct FieldTraits;

namespace detail {
// Being noreturn, it lets readers carry on after a failed check without an else or a return.
[[noreturn]] void wrongType(const char* expected, const nlohmann::json& got);
std::string objectName(const Object* o);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static constexpr const char* name = "bool";
  static void read(bool& v, const nlohmann::json& j, ReferenceResolver&) {
    // Strict on purpose of type: 0 and 1 are numbers in JSON and are refused here.
    if (!j.is_boolean()) detail::wrongType(name, j);
    v = j.get<bool>();
  }
  static nlohmann::json write(const bool& v) { return v; }
  static void copy(bool& to, const bool& from, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<int> {
  static constexpr const char* name = "int";
  static void read(int& v, const nlohmann::json& j, ReferenceResolver&);
  static nlohmann::json write(const int& v) { return v; }
  static void copy(int& to, const int& from, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<float> {
  static constexpr const char* name = "float";
  static void read(float& v, const nlohmann::json& j, ReferenceResolver&);
  static nlohmann::json write(const float& v) { return v; }
  static void copy(float& to, const float& from, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* name = "string";
  static void read(std::string& v, const nlohmann::json& j, ReferenceResolver&) {
    if (!j.is_string()) detail::wrongType(name, j);
    v = j.get<std::string>();
  }
  static nlohmann::json write(const std::string& v) { return v; }
  static void copy(std::string& to, const std::string& from, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<Vec3> {
  static constexpr const char* name = "vector";
  static void read(Vec3& v, const nlohmann::json& j, ReferenceResolver&);
  // The braces build a JSON array, the same [x, y, z] shape that read takes.
  static nlohmann::json write(const Vec3& v) { return {v.x, v.y, v.z}; }
  static void copy(Vec3& to, const Vec3& from, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<Color> {
  static constexpr const char* name = "colour";
  static void read(Color& v, const nlohmann::json& j, ReferenceResolver&);
  // Alpha is written even when it is 1, so a colour read from three entries comes back as four.
  static nlohmann::json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
  static void copy(Color& to, const Color& from, const CopyMap&) { to = from; }
};

// Enums travel as their integer value. Renaming an enumerator leaves scene data valid, but
// renumbering one changes what stored data means.
template <typename E>
  requires std::is_enum_v<E>
struct FieldTraits<E> {
  static constexpr const char* name = "enum";
  static void read(E& v, const nlohmann::json& j, ReferenceResolver& r) {
    int i = 0;
    FieldTraits<int>::read(i, j, r);
    v = static_cast<E>(i);
  }
  static nlohmann::json write(const E& v) { return static_cast<int>(v); }
  static void copy(E& to, const E& from, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<Ref<Object>> {
  static constexpr const char* name = "object";
  static void read(Ref<Object>& v, const nlohmann::json& j, ReferenceResolver& r);
  static nlohmann::json write(const Ref<Object>& v);
  // The map is called for a null reference too, so CopyMap::object must accept null.
  // ClassBuilder's reference listing depends on this to report nulls.
  static void copy(Ref<Object>& to, const Ref<Object>& from, const CopyMap& m) { to = m.object(from.get()); }
};

// A component reference is stored as the path of the object that carries it; reading finds the
// object first and then asks it for the component.
template <typename C>
  requires std::is_base_of_v<Component, C>
struct FieldTraits<Ref<C>> {
  static constexpr const char* name = "component";
  static void read(Ref<C>& v, const nlohmann::json& j, ReferenceResolver& r) {
    Ref<Object> o;
    FieldTraits<Ref<Object>>::read(o, j, r);
    if (!o) {
      v = nullptr;
      return;
    }
    C* c = o->getComponent<C>();
    // j is known to be a string here, because a JSON null has already returned above and other
    // kinds have thrown.
    if (!c) throw FieldError("object " + j.get<std::string>() + " has no component of the required class");
    v = c;
  }
  static nlohmann::json write(const Ref<C>& v) {
    return v ? FieldTraits<Ref<Object>>::write(Ref<Object>(&v->object())) : nlohmann::json(nullptr);
  }
  static void copy(Ref<C>& to, const Ref<C>& from, const CopyMap& m) {
    // The map deals in plain Component pointers, so the cast restores the class. A null, or a
    // component of another class, leaves the copy's reference null.
    to = dynamic_cast<C*>(m.component(from.get()));
  }
};

template <>
struct FieldTraits<const Picture*> {
  static constexpr const char* name = "picture";
  static void read(const Picture*& v, const nlohmann::json& j, ReferenceResolver& r);
  static nlohmann::json write(const Picture* const& v);
  // Pictures are shared, not duplicated: the copy points at the same one and the map plays no
  // part.
  static void copy(const Picture*& to, const Picture* const& from, const CopyMap&) { to = from; }
};

template <>
struct FieldTraits<const AudioClip*> {
  static constexpr const char* name = "clip";
  static void read(const AudioClip*& v, const nlohmann::json& j, ReferenceResolver& r);
  static nlohmann::json write(const AudioClip* const& v);
  static void copy(const AudioClip*& to, const AudioClip* const& from, const CopyMap&) { to = from; }
};

// Lists apply the element type's traits entry by entry, so references inside a list are resolved,
// mapped and recorded just as single ones are.
template <typename T>
struct FieldTraits<std::vector<T>> {
  static inline const std::string name = std::string("list of ") + FieldTraits<T>::name;
  static void read(std::vector<T>& v, const nlohmann::json& j, ReferenceResolver& r) {
    if (!j.is_array()) detail::wrongType(name.c_str(), j);
    // Filled aside and moved in at the end, so a bad entry leaves the field's old list whole.
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<T>::read(out[i], j[i], r);
      } catch (const FieldError& e) {
        // Prefixes add up through nested lists: a string in a list of lists of int may give "entry
        // 1: entry 0: expected int, found ...".
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static nlohmann::json write(const std::vector<T>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& t : v) out.push_back(FieldTraits<T>::write(t));
    return out;
  }
  static void copy(std::vector<T>& to, const std::vector<T>& from, const CopyMap& m) {
    // The copy takes the source's length and order. A reference the map turns into null keeps its
    // place instead of being dropped.
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) FieldTraits<T>::copy(to[i], from[i], m);
  }
};

namespace detail {
// Decay strips const and reference, so a method taking const std::string& counts as a String
// operation.
template <typename A>
constexpr ArgKind argKind() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else {
    // The condition depends on D, so it fails only when this branch is reached with an unsupported
    // type.
    static_assert(std::is_same_v<D, Object*>, "operations take int, float, bool, std::string or Object*");
    return ArgKind::Object;
  }
}
}  // namespace detail

// Fills one ClassInfo for class T. Each method returns the builder so that calls can be chained,
// and the entry itself belongs to the registry.
template <typename T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <typename B>
  ClassBuilder& base(const std::string& baseName) {
    // B serves only this compile-time check; just the string is kept. It must match the name the
    // base class registers under, or ClassInfo::base() finds nothing and inherited fields and
    // operations vanish from lookups.
    static_assert(std::is_base_of_v<B, T>);
    info_.baseName = baseName;
    return *this;
  }

  // Members may come from a base class of T.
  template <typename F, typename C>
    requires std::is_base_of_v<C, T>
  ClassBuilder& field(const std::string& name, F C::*member) {
    using Tr = FieldTraits<F>;
    // Each function captures just the member pointer and gets its component at call time, so one
    // FieldInfo serves every instance. Registering the name again in the same class replaces the
    // earlier field.
    info_.fields[name] = FieldInfo{
        name, std::string(Tr::name),
        [member](Component& c, const nlohmann::json& j, ReferenceResolver& r) {
          Tr::read(static_cast<T&>(c).*member, j, r);
        },
        [member](const Component& c) { return Tr::write(static_cast<const T&>(c).*member); },
        [member](Component& to, const Component& from, const CopyMap& m) {
          Tr::copy(static_cast<T&>(to).*member, static_cast<const T&>(from).*member, m);
        },
        [member](const Component& c) {
          // A copy with a map that records each reference instead of mapping it.
          std::vector<Object*> found;
          // Plain types ignore the map, so their list stays empty. A list of three object
          // references with the second unset gives three entries, the second null.
          const CopyMap recorder{[&found](Object* o) -> Object* {
                                   found.push_back(o);
                                   return nullptr;
                                 },
                                 [&found](Component* k) -> Component* {
                                   // A component is recorded as the object that carries it, so
                                   // callers handle one kind of reference.
                                   found.push_back(k ? &k->object() : nullptr);
                                   return nullptr;
                                 }};
          // The nulls returned by the recorder land in this throwaway value, so listing references
          // never alters the component.
          F scratch{};
          Tr::copy(scratch, static_cast<const T&>(c).*member, recorder);
          return found;
        }};
    return *this;
  }

  // Form without an argument. Whatever the method returns is discarded, so methods of any return
  // type can be registered.
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  ClassBuilder& op(const std::string& name, R (C::*method)()) {
    addForm(name, OperationInfo{name, ArgKind::None, [method](Component& c, const Value&) {
                                  (static_cast<T&>(c).*method)();
                                }});
    return *this;
  }

  template <typename R, typename A, typename C>
    requires std::is_base_of_v<C, T>
  ClassBuilder& op(const std::string& name, R (C::*method)(A)) {
    using D = std::decay_t<A>;
    // std::get throws unless the value holds exactly D, so callers must convert to the form's kind
    // first, as Reflection::call does.
    addForm(name, OperationInfo{name, detail::argKind<A>(), [method](Component& c, const Value& v) {
                                  (static_cast<T&>(c).*method)(std::get<D>(v));
                                }});
    return *this;
  }

 private:
  // A name holds at most one form per argument kind; registering one again replaces it.
  void addForm(const std::string& name, OperationInfo op) {
    auto [first, last] = info_.operations.equal_range(name);
    for (auto it = first; it != last; ++it)
      if (it->second.arg == op.arg) {
        // Registering LevelUnlock() and LevelUnlock(int) keeps two entries; a second int form
        // overwrites the first. Without this, operation() would go on finding the older one.
        it->second = std::move(op);
        return;
      }
    info_.operations.emplace(name, std::move(op));
  }

  ClassInfo& info_;
};

namespace detail {
// True only when T and its bases leave the hook as Component has it (an override
// out of reach counts as one).
template <typename T>
constexpr bool keepsBaseUpdate =
    requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; };
// The type of a member pointer names the class that declares the member: an untouched hook gives
// void (Component::*)(), while an override in Doors gives void (Doors::*)(). An override in a
// class between the two is noticed in the same way.
template <typename T>
constexpr bool keepsBaseFixedUpdate =
    requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; };
}  // namespace detail

// Creates or reuses the registry entry and sets what can be derived from the type alone; fields
// and operations follow from the builder. T must be default-constructible.
template <typename T>
ClassInfo& registerClass(const std::string& name) {
  ClassInfo& info = Reflection::add(name, typeid(T));
  info.create = [] { return std::make_unique<T>(); };
  // True for subclasses of T as well, unlike Reflection::of, which matches the exact type.
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  info.hasUpdate = !detail::keepsBaseUpdate<T>;
  info.hasFixedUpdate = !detail::keepsBaseFixedUpdate<T>;
  return info;
}

}  // namespace dl

// Declares the describing function first so that the initialiser can call it, and ends in that
// function's header so that the braces after the macro become its body. The flag exists just to
// run the lambda before main. The class name is pasted into identifiers and also becomes the
// registered name, so it must be a plain name without a namespace prefix, and renaming the class
// changes the name that lookups must use.
#define DL_COMPONENT(Class)                                                         \
  static void dlDescribe_##Class(::dl::ClassBuilder<Class>& cls);                   \
  namespace {                                                                       \
  const bool dlRegistered_##Class = [] {                                            \
    ::dl::ClassBuilder<Class> builder(::dl::registerClass<Class>(#Class));          \
    dlDescribe_##Class(builder);                                                    \
    return true;                                                                    \
  }();                                                                              \
  }                                                                                 \
  static void dlDescribe_##Class([[maybe_unused]] ::dl::ClassBuilder<Class>& cls)
