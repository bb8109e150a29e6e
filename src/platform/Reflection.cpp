/*
 * Finds component classes, fields and operations by name or C++ type, and calls operations with a
 * loosely typed argument. A call goes from the component's dynamic type to its ClassInfo, picks a
 * form of the operation to suit the argument, converts the argument and then runs the stored
 * function. Inheritance is followed by name at lookup time, so a base class may register after the
 * classes derived from it. One registry, filled during static initialisation, backs all lookups.
 */
#include "platform/Reflection.h"

#include <typeindex>
#include <unordered_map>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"

namespace dl {

namespace {
// byName owns the entries and byType points into them. The pointers stay valid because std::map
// never moves its nodes on insertion and nothing here erases one.
struct Registry {
  std::map<std::string, ClassInfo> byName;
  std::unordered_map<std::type_index, ClassInfo*> byType;
};
// Built on first use, since classes register from static initialisers in several source files
// whose relative order is not fixed.
Registry& registry() {
  static Registry r;
  return r;
}
const char* argName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "nothing";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::Bool: return "a bool";
    case ArgKind::String: return "a string";
    case ArgKind::Object: return "an object";
  }
  return "?";
}
}  // namespace

// A base name that is not registered gives null, just as an empty one does, and so ends the walk
// up the chain.
const ClassInfo* ClassInfo::base() const { return baseName.empty() ? nullptr : Reflection::find(baseName); }

// The nearest class wins: a field registered again in a derived class hides the base class's field
// of that name.
const FieldInfo* ClassInfo::field(const std::string& n) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    auto it = c->fields.find(n);
    if (it != c->fields.end()) return &it->second;
  }
  return nullptr;
}

namespace {
// Whether `kind` takes `arg` without converting it. A sender's own object passed
// along (a button passes itself) counts as no argument, except to an object form.
bool takesAsGiven(ArgKind kind, const Value& arg) {
  const bool passedAlong = std::holds_alternative<Object*>(arg) && kind != ArgKind::Object;
  if (std::holds_alternative<std::monostate>(arg) || passedAlong) return kind == ArgKind::None;
  switch (kind) {
    case ArgKind::None: return false;
    case ArgKind::Int: return std::holds_alternative<int>(arg);
    case ArgKind::Float: return std::holds_alternative<float>(arg);
    case ArgKind::Bool: return std::holds_alternative<bool>(arg);
    case ArgKind::String: return std::holds_alternative<std::string>(arg);
    case ArgKind::Object: return std::holds_alternative<Object*>(arg);
  }
  return false;
}
}  // namespace

// The first class up the chain that has the name decides alone; its base classes' forms are not
// considered even when none of its own fits.
const OperationInfo* ClassInfo::operation(const std::string& n, const Value& arg) const {
  for (const ClassInfo* c = this; c; c = c->base()) {
    auto [first, last] = c->operations.equal_range(n);
    if (first == last) continue;
    const OperationInfo* converting = nullptr;
    const OperationInfo* bare = nullptr;
    for (auto it = first; it != last; ++it) {
      const OperationInfo& op = it->second;
      Value ignored;
      if (takesAsGiven(op.arg, arg)) return &op;
      // Given forms f() and f(float), an int 3 picks f(float) by conversion. Given f() and f(int),
      // a float 1.5 cannot convert, so f() is used and the value is dropped.
      if (!converting && op.arg != ArgKind::None && Reflection::convert(arg, op.arg, ignored)) converting = &op;
      if (op.arg == ArgKind::None) bare = &op;
    }
    // The last resort is a form that cannot take the argument. Returning it lets call() report
    // BadArgument instead of NoOperation.
    return converting ? converting : bare ? bare : &first->second;
  }
  return nullptr;
}

// Within one class the order is by name. Unlike field(), this does not hide anything: a name
// registered in both base and derived class appears twice.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
  std::vector<const FieldInfo*> out;
  if (const ClassInfo* b = base()) out = b->allFields();
  for (auto& [_, f] : fields) out.push_back(&f);
  return out;
}

// Adding a known name returns the existing entry with its fields and operations intact. The
// reference stays good while further classes are added, so a builder may hold it.
ClassInfo& Reflection::add(const std::string& name, std::type_index type) {
  ClassInfo& info = registry().byName[name];
  info.name = name;
  registry().byType[type] = &info;
  return info;
}

const ClassInfo* Reflection::find(const std::string& name) {
  auto it = registry().byName.find(name);
  return it == registry().byName.end() ? nullptr : &it->second;
}

// typeid gives the dynamic type and the match is exact: an object of an unregistered subclass
// yields null even if its base class is registered.
const ClassInfo* Reflection::of(const Component& component) {
  auto it = registry().byType.find(typeid(component));
  return it == registry().byType.end() ? nullptr : it->second;
}

const ClassInfo* Reflection::ofType(std::type_index type) {
  auto it = registry().byType.find(type);
  return it == registry().byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Reflection::all() {
  std::vector<const ClassInfo*> out;
  for (auto& [_, c] : registry().byName) out.push_back(&c);
  return out;
}

// A missing argument becomes the zero value of the wanted kind. The only conversion between value
// kinds is int to float; float to int is refused instead of truncated. On failure `out` is left
// untouched.
bool Reflection::convert(const Value& in, ArgKind to, Value& out) {
  // An object passed along by a sender (a button passes itself, the use action the
  // player) reaches operations that take something else as if nothing were passed.
  if (std::holds_alternative<Object*>(in) && to != ArgKind::Object) return convert(Value{}, to, out);
  switch (to) {
    // Anything converts to no argument, which is how a form without one ignores what it is sent.
    case ArgKind::None: out = std::monostate{}; return true;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) return out = *i, true;
      if (std::holds_alternative<std::monostate>(in)) return out = 0, true;
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) return out = *f, true;
      if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
      if (std::holds_alternative<std::monostate>(in)) return out = 0.0f, true;
      return false;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
      if (std::holds_alternative<std::monostate>(in)) return out = false, true;
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
      if (std::holds_alternative<std::monostate>(in)) return out = std::string(), true;
      return false;
    case ArgKind::Object:
      if (auto* o = std::get_if<Object*>(&in)) return out = *o, true;
      if (std::holds_alternative<std::monostate>(in)) return out = static_cast<Object*>(nullptr), true;
      return false;
  }
  return false;
}

CallResult Reflection::call(Component& component, const std::string& operation, const Value& arg) {
  const ClassInfo* info = of(component);
  const OperationInfo* op = info ? info->operation(operation, arg) : nullptr;
  // Covers both an unregistered class and a name found nowhere in its chain; neither is logged
  // here, so the caller must look at the result.
  if (!op) return CallResult::NoOperation;
  Value converted;
  if (!convert(arg, op->arg, converted)) {
    Log::write(info->name + "." + operation + " takes " + argName(op->arg) + ", not " + describe(arg));
    return CallResult::BadArgument;
  }
  // The stored function expects exactly the kind in op->arg, so it gets the converted value and
  // not `arg`: an int 3 for a float operation arrives as 3.0f.
  op->call(component, converted);
  return CallResult::Called;
}

}  // namespace dl
