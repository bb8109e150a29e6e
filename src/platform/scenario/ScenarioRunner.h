#pragma once
// Plays a scenario script against the engine, headless. One command a line, `#`
// starts a comment; tokens split on blanks, double quotes hold a text with blanks
// and `\n` inside quotes is a line break. The language is documented in
// scenarios/README.md.
//
// Exit status: 0 when the script reaches its end, 1 on a failed expectation
// (file, line, the expectation and what was found are printed), 2 on an unknown
// command, target or operation or a malformed line.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/WorldOrigin.h"

namespace dl {

struct ScenarioToken {
  std::string text;
  bool quoted = false;
};

/// What a target names: an object, and the component when the target named one.
struct ScenarioTarget {
  Object* object = nullptr;
  Component* component = nullptr;
};

struct ScenarioFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// What a script may ask of the game. Scripts and replays come from outside (testers
/// send them), so every number is read through ScenarioContext within these bounds.
struct ScenarioLimits {
  /// Walking, driving, a pad's stick or trigger: full travel one way or the other.
  static constexpr float kMaxAxis = 1;
  /// The mouse's look axes, in a frame.
  static constexpr float kMaxLook = 1000;
  /// One frame's step, in seconds.
  static constexpr float kMaxStep = 1;
  /// A stretch of play, in game seconds: 100 game-hours.
  static constexpr double kMaxSeconds = 100.0 * 3600;
  /// Any other number: places, sizes, colours, tolerances. Far past the map's edge.
  static constexpr float kMaxNumber = 1e7f;
};

class ScenarioContext {
 public:
  ScenarioContext(Engine& engine, std::ostream& out) : engine(engine), out(out) {}

  Engine& engine;
  std::ostream& out;
  float defaultDt = 1.0f / 60.0f;
  /// Where `screenshot` writes its pictures (the working folder when empty).
  std::filesystem::path outputDir;
  size_t logCursor = 0;
  /// Runs before each frame of runFrames, as the window's controls do (a pad's sticks).
  std::vector<std::function<void(float dt)>> beforeFrame;

  /// Resolves "/A/B", "Type", "Type#2", "Type.field", "Type.list[3]", and a trailing "/..".
  ScenarioTarget target(const std::string& written) const;
  Object& object(const std::string& written) const;
  /// The component of the target that has `field` (the named component first).
  Component& componentWithField(const ScenarioTarget& t, const std::string& field) const;
  void runFrames(int count, float dt);
  /// A finite number within ±ScenarioLimits::kMaxNumber.
  float number(const ScenarioToken& t) const;
  /// A place in the world's own coordinates from args[first] on (X Y Z), each within
  /// ±ScenarioLimits::kMaxNumber and read in full precision, however far out.
  WorldPlace place(const std::vector<ScenarioToken>& args, size_t first) const;
  int integer(const ScenarioToken& t) const;
  /// A walking, driving or stick axis, −1..1.
  float axis(const ScenarioToken& t) const;
  /// An input axis by its name: the mouse's look axes within ±1,000, the others −1..1.
  float inputAxis(const std::string& name, const ScenarioToken& t) const;
  /// A stretch of game time from 0 to 100 game-hours.
  float seconds(const ScenarioToken& t) const;
  /// A frame count whose frames of `dt` last no longer than 100 game-hours.
  int frameCount(const ScenarioToken& t, float dt) const;
  /// The frames of `dt` that play `seconds` (already bounded), rounded up.
  static int framesFor(double seconds, float dt);
  /// The frame step at args[index], (0, 1] s, or the default when it is not given.
  float optionalDt(const std::vector<ScenarioToken>& args, size_t index) const;
  /// A picture's file: a plain file name (no folders) inside outputDir.
  std::filesystem::path outputFile(const ScenarioToken& t) const;
  /// A value as an operation argument: int, float, bool, an object path, or text.
  Value argument(const ScenarioToken& t) const;
  [[noreturn]] void fail(const std::string& expected, const std::string& found) const;
};

using ScenarioCommand = std::function<void(ScenarioContext&, const std::vector<ScenarioToken>& args)>;

class ScenarioRunner {
 public:
  /// A script is a text a person or a recording writes; far longer means a wrong file.
  static constexpr size_t kMaxScriptBytes = size_t{4} << 20;

  /// Commands are registered by the kits that own them, at static-initialisation time.
  static bool addCommand(const std::string& name, ScenarioCommand command);
  static std::vector<ScenarioToken> tokenize(const std::string& line);

  ScenarioRunner(Engine& engine, std::ostream& out) : context_(engine, out) {}
  /// Where the script's pictures go; the working folder unless set.
  void setOutputDir(const std::filesystem::path& dir) { context_.outputDir = dir; }
  /// Runs the script and returns the exit status.
  int run(const std::filesystem::path& script);
  int runText(const std::string& text, const std::string& name);

 private:
  ScenarioContext context_;
};

}  // namespace dl
