#pragma once
// Timed routines as C++20 coroutines. A routine is owned by the component that
// started it: disabling or destroying the component destroys the routine's frame,
// so nothing ever resumes a routine whose owner has gone.
//
//   Routine Blink() {
//     co_await WaitSeconds{0.5f};
//     co_await WaitFrame{};
//   }
//   handle = startRoutine(Blink());   // runs up to the first wait at once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace dl {

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Frame, Seconds, EndOfFrame, Until };
  Kind kind = Kind::None;
  double until = 0;              // game time, for Seconds
  std::function<bool()> predicate;  // for Until

  /// Sets a wait in place: every routine sets one at every step, so this
  /// avoids building and moving a whole wait (and its empty condition) each time.
  void set(Kind k, double u = 0) {
    kind = k;
    until = u;
    if (predicate) predicate = nullptr;
  }
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    const double* gameTime = nullptr;  // the clock of the scheduler that runs it
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Gives up ownership of the frame (the scheduler takes it).
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

/// Identifies a started routine; empty when no routine is running under it.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
template <typename Self>
struct RoutineAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    Routine::promise_type& p = h.promise();
    static_cast<const Self*>(this)->fill(p.wait, p.gameTime ? *p.gameTime : 0);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes after `seconds` of game time, at the earliest on the next frame.
struct WaitSeconds : detail::RoutineAwaiter<WaitSeconds> {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  void fill(RoutineWait& w, double now) const { w.set(RoutineWait::Kind::Seconds, now + seconds); }
};

/// Resumes on the next frame.
struct WaitFrame : detail::RoutineAwaiter<WaitFrame> {
  void fill(RoutineWait& w, double) const { w.set(RoutineWait::Kind::Frame); }
};

/// Resumes at the end of the current frame, after every update.
struct WaitEndOfFrame : detail::RoutineAwaiter<WaitEndOfFrame> {
  void fill(RoutineWait& w, double) const { w.set(RoutineWait::Kind::EndOfFrame); }
};

/// Resumes on the first frame on which the condition holds.
struct WaitUntil : detail::RoutineAwaiter<WaitUntil> {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void fill(RoutineWait& w, double) const {
    w.set(RoutineWait::Kind::Until);
    w.predicate = condition;
  }
};

}  // namespace dl
