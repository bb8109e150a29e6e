/*
 * Destroys the coroutine frame that a Routine still owns, and logs an exception that escapes a
 * routine's body.
 */
#include "platform/Routine.h"

#include <exception>

#include "platform/Log.h"

namespace dl {

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends; the game goes on.
  try {
    // Throws the current exception again so that the handlers below can tell its type.
    throw;
  } catch (const std::exception& e) {
    Log::write(std::string("A timed routine failed: ") + e.what());
  } catch (...) {
    Log::write("A timed routine failed.");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

}  // namespace dl
