#pragma once
// Writes what is played as a scenario script that plays it again (`dustline --record
// FILE`): the seed and the saved progress it started from, the scene it opened, then
// frame by frame the step each frame took, the input the player gave between frames
// (the input axes and buttons, the car's pedals and wheel, keys, presses of the pointer,
// text typed, uses and shots), and what the frame took in from outside (web replies and
// the calendar time). `dustline --headless --scenario FILE` replays it.
//
// Input is read where the game reads it, so the keyboard, the mouse, a pad and a script
// are all recorded alike; a change is written once, on the frame it first counts for.
// The file never grows past what the scenario parser reads: a recording that gets there
// stops with a closing comment, and the replay plays up to that frame. It is written
// aside (FILE.part) and renamed to FILE once whole, so a run cut short never leaves a
// script that looks complete; a device or a pipe is written straight.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/ui/Widget.h"

namespace dl {

class VehicleController;

struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Recorder : public TickWatcher {
 public:
  /// Starts writing; throws RecordError when the file cannot be made.
  Recorder(Engine& engine, const std::filesystem::path& file);
  /// Finishes the recording when finish() has not; a failure is only logged.
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  /// The window has ended the frame's input (the mouse's movement and the presses of
  /// the frame are gone): the frame replays as a `step`.
  void inputEnded();
  void beforeTick(float dt) override;
  void afterTick() override;
  /// The file reached its limit and takes no more.
  bool full() const { return full_; }
  /// Writes what is still held back, closes the file and puts it in place; throws
  /// RecordError when any of the recording could not be written. Only the first call counts.
  void finish();

 private:
  friend class Recording;
  struct Controls {
    Input::State input;
    Ref<VehicleController> car;
    float throttle = 0, steer = 0;
    Point2 canvas;
    bool touch = false;
  };
  struct FrameRun {
    float dt = 0;
    bool stepped = false;
    int count = 0;
  };

  void action(const std::string& line);
  void feed(const std::string& line);
  void writeStart();
  void writeFrame();
  void flushRun();
  void write(const std::string& lines);
  std::string endState();
  static Controls controlsNow();
  std::vector<std::string> changes(const Controls& now) const;

  Engine& engine_;
  std::filesystem::path file_;     // where the recording ends up
  std::filesystem::path writing_;  // where it is written until then
  std::ofstream out_;
  bool failed_ = false;
  bool finished_ = false;
  size_t written_ = 0;
  bool full_ = false;
  bool inTick_ = false;
  Controls after_;                   // as the last frame left them
  std::vector<std::string> actions_;  // since the last frame
  std::vector<std::string> feeds_;    // since the last frame
  std::vector<std::string> frame_;    // the frame that ran last, written once its kind is known
  FrameRun pending_;                  // that frame
  FrameRun run_;                      // frames alike, written as one line
};

}  // namespace dl
