/*
 * Turns a Value into text by visiting whichever alternative it holds, so the visitor needs an
 * overload for every type in the variant.
 */
#include "platform/Value.h"

#include "platform/Object.h"

namespace dl {

std::string describe(const Value& v) {
  struct {
    std::string operator()(std::monostate) const { return "nothing"; }
    std::string operator()(int i) const { return std::to_string(i); }
    // std::to_string prints six decimals, so 0.5f reads 0.500000.
    std::string operator()(float f) const { return std::to_string(f); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(Object* o) const { return o ? o->path() : "null"; }
  } visitor;
  return std::visit(visitor, v);
}

}  // namespace dl
