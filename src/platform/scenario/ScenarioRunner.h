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

class ScenarioContext {
 public:
  ScenarioContext(Engine& engine, std::ostream& out) : engine(engine), out(out) {}

  Engine& engine;
  std::ostream& out;
  float defaultDt = 1.0f / 60.0f;
  size_t logCursor = 0;
  /// Runs before each frame of runFrames, as the window's controls do (a pad's sticks).
  std::vector<std::function<void(float dt)>> beforeFrame;

  /// Resolves "/A/B", "Type", "Type#2", "Type.field", "Type.list[3]", and a trailing "/..".
  ScenarioTarget target(const std::string& written) const;
  Object& object(const std::string& written) const;
  /// The component of the target that has `field` (the named component first).
  Component& componentWithField(const ScenarioTarget& t, const std::string& field) const;
  void runFrames(int count, float dt);
  float number(const ScenarioToken& t) const;
  int integer(const ScenarioToken& t) const;
  float optionalDt(const std::vector<ScenarioToken>& args, size_t index) const;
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
  /// Runs the script and returns the exit status.
  int run(const std::filesystem::path& script);
  int runText(const std::string& text, const std::string& name);

 private:
  ScenarioContext context_;
};

}  // namespace dl
