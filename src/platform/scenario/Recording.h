#pragma once
// Where the engine tells a recording what reaches the game from outside. The
// controls, the pointer, the key bindings, the web client and the wall clock call
// these at the point it happens; with no recording going they cost a test.
//
// An action (a key, a click, a use) counts only between frames and only when it is not
// part of another: the same call made by the game during a frame, or by the binding of
// a key that was recorded, is the game's own doing, and a replay makes it again.
// A feed (a web reply, a clock reading) counts whenever it happens.
#include <string>
#include <utility>

#include "platform/Math.h"

namespace dl {

class Recorder;

class Recording {
 public:
  static bool on() { return current_ != nullptr; }

  /// Held while an action runs: `line()` (called only while recording) is the scenario
  /// line that repeats it.
  class Action {
   public:
    /// With `counts` false it is no action of its own: what it does is recorded as it happens.
    template <typename Line>
    explicit Action(Line&& line, bool counts = true) : counts_(counts) {
      if (counts_ && on() && depth_ == 0) action(line());
      if (counts_) ++depth_;
    }
    ~Action() {
      if (counts_) --depth_;
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

   private:
    bool counts_;
  };
  /// A scenario line that gives the frame what it took in.
  static void feed(const std::string& line);

  /// A text as a quoted token the scenario parser reads back byte for byte.
  static std::string quoted(const std::string& text);
  /// A number written so that it reads back as the same float.
  static std::string number(float value);
  /// A place in the world's own coordinates, "X Y Z", so it reads back exactly.
  static std::string place(Vec3 scenePlace);

 private:
  friend class Recorder;
  static void action(const std::string& line);
  static Recorder* current_;
  static inline int depth_ = 0;
};

}  // namespace dl
