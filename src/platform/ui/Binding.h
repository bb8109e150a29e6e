#pragma once
// A call that a widget makes when it is used: an operation by name on every
// component of a target object that has it (like a message, so an object whose
// components share an operation name gets it on each). Scene data:
//   "onClick": [ { "target": "/Canvas/Menu", "operation": "NextLevelBtn" },
//                { "target": "/Canvas/Profile", "operation": "selectPicture", "argument": 3 } ]
#include <string>
#include <vector>

#include "platform/FieldTypes.h"

namespace dl {

struct Binding {
  Ref<Object> target;
  std::string operation;
  /// Passed to the operation; when none is given, the widget's own value is passed
  /// instead (an input field's text), which operations without an argument ignore.
  Value argument;

  /// Calls the operation; logs when the target is gone or has no such operation.
  void call(const Value& passed = {}) const;
  /// Calls each binding in order. Takes a copy: a called operation may change the list.
  static void callAll(std::vector<Binding> bindings, const Value& passed = {});
};

template <>
struct StructFields<Binding> {
  static constexpr const char* name = "binding";
  static constexpr auto members = std::tuple{Member{"target", &Binding::target, true},
                                             Member{"operation", &Binding::operation, true},
                                             Member{"argument", &Binding::argument}};
};

}  // namespace dl
