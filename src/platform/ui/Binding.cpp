/*
 * Sends a named operation to a target object, choosing between the binding's own argument and the
 * value the widget passes.
 */
#include "platform/ui/Binding.h"

#include "platform/Log.h"

namespace dl {

void Binding::call(const Value& passed) const {
  Object* o = target.get();
  if (!o) {
    Log::write("A binding to " + operation + " has no target");
    // A lost target is logged and skipped, so callAll still goes on to the later bindings.
    return;
  }
  bool given = !std::holds_alternative<std::monostate>(argument);
  if (!o->sendMessage(operation, given ? argument : passed))
    Log::write("No component of " + o->path() + " has the operation " + operation);
}

void Binding::callAll(std::vector<Binding> bindings, const Value& passed) {
  for (const Binding& b : bindings) b.call(passed);
}

}  // namespace dl
