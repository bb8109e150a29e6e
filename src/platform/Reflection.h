#pragma once
// The registry of component classes: their fields and operations by name. It serves
// scene data (fields set by name), buttons and animation events (operations by
// name), delayed calls and message delivery. Classes register next to their code
// with DL_COMPONENT (platform/Registration.h).
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Value.h"

namespace dl {

class Component;
class Object;
struct Picture;
struct AudioClip;
class Model;

/// Resolves the references that scene data names: objects by path, resource
/// templates, pictures and clips by name. Null means not found.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  virtual Object* object(const std::string& path) = 0;
  virtual const Picture* picture(const std::string& name) = 0;
  virtual const AudioClip* clip(const std::string& name) = 0;
  /// Throws ModelError, naming the file, when the model cannot be read.
  virtual const Model* model(const std::string&) { return nullptr; }
};

/// Thrown by a field reader for a value it cannot take; the scene loader adds where.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Maps objects and components of an original to those of its copy.
struct CopyMap {
  std::function<Object*(Object*)> object;
  std::function<Component*(Component*)> component;
};

struct FieldInfo {
  std::string name;
  std::string typeName;  // as scene authors read it: "int", "list of object", ...
  std::function<void(Component&, const nlohmann::json&, ReferenceResolver&)> read;
  std::function<nlohmann::json(const Component&)> write;  // references as paths or names
  std::function<void(Component& to, const Component& from, const CopyMap&)> copy;
  /// The objects the field references (a component reference counts as its object),
  /// in order, nulls included; empty for a field of plain values.
  std::function<std::vector<Object*>(const Component&)> references;
};

enum class ArgKind { None, Int, Float, Bool, String, Object };

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;  // the value already converted to `arg`
};

struct ClassInfo {
  std::string name;
  std::string baseName;  // registered base class whose fields and operations are inherited
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  // Whether the class has its own per-frame or fixed-step hook; the frame loop
  // calls only those that do.
  bool hasUpdate = true;
  bool hasFixedUpdate = true;
  std::map<std::string, FieldInfo> fields;
  /// An operation may take two forms under one name, without and with an argument
  /// (LevelUnlock() and LevelUnlock(int)); the argument a caller passes picks one.
  std::multimap<std::string, OperationInfo> operations;

  const FieldInfo* field(const std::string& name) const;
  /// The form of the operation that takes `arg` as given; else one that can convert
  /// it; else the one without an argument, which ignores what a sender passes along.
  const OperationInfo* operation(const std::string& name, const Value& arg = {}) const;
  /// Every field, the base class's first.
  std::vector<const FieldInfo*> allFields() const;
  const ClassInfo* base() const;
};

enum class CallResult { Called, NoOperation, BadArgument };

class Reflection {
 public:
  static ClassInfo& add(const std::string& name, std::type_index type);
  static const ClassInfo* find(const std::string& name);
  static const ClassInfo* of(const Component& component);
  static const ClassInfo* ofType(std::type_index type);
  static std::vector<const ClassInfo*> all();

  /// Calls an operation by name; a wrong argument logs and calls nothing.
  static CallResult call(Component& component, const std::string& operation, const Value& arg);
  /// Converts an argument to what the operation takes, if it can.
  static bool convert(const Value& in, ArgKind to, Value& out);
};

}  // namespace dl
