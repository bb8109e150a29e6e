// A command's arguments as the script gives them, each read within the bounds of
// ScenarioLimits: the one place where a script's numbers are checked, so no command
// can be handed a count, a step or an axis that a game never needs.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/scenario/ScenarioParse.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl {

namespace {

using scenario::parseFloat;
using scenario::parseInt;

std::string text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

float within(const ScenarioToken& t, float value, double low, double high, const char* what) {
  if (value < low || value > high)
    throw ScenarioError(std::string(what) + " goes from " + text(low) + " to " + text(high) + ", not " + t.text);
  return value;
}

// A finite number, before the bound of what it stands for.
float finite(const ScenarioToken& t) {
  float f;
  if (!parseFloat(t.text, f)) throw ScenarioError("not a finite number: " + t.text);
  return f;
}

}  // namespace

float ScenarioContext::number(const ScenarioToken& t) const {
  return within(t, finite(t), -ScenarioLimits::kMaxNumber, ScenarioLimits::kMaxNumber, "a number");
}

WorldPlace ScenarioContext::place(const std::vector<ScenarioToken>& args, size_t first) const {
  double at[3];
  for (size_t i = 0; i < 3; ++i) {
    const ScenarioToken& t = args.at(first + i);
    if (!scenario::parseDouble(t.text, at[i])) throw ScenarioError("not a finite number: " + t.text);
    if (std::fabs(at[i]) > ScenarioLimits::kMaxNumber)
      throw ScenarioError("a place goes from " + text(-ScenarioLimits::kMaxNumber) + " to " +
                          text(ScenarioLimits::kMaxNumber) + ", not " + t.text);
  }
  return {at[0], at[1], at[2]};
}

int ScenarioContext::integer(const ScenarioToken& t) const {
  int i;
  if (!parseInt(t.text, i)) throw ScenarioError("not a whole number: " + t.text);
  return i;
}

float ScenarioContext::axis(const ScenarioToken& t) const {
  return within(t, finite(t), -ScenarioLimits::kMaxAxis, ScenarioLimits::kMaxAxis, "an axis");
}

float ScenarioContext::inputAxis(const std::string& name, const ScenarioToken& t) const {
  if (!name.starts_with("Mouse ")) return axis(t);
  return within(t, finite(t), -ScenarioLimits::kMaxLook, ScenarioLimits::kMaxLook, "a look axis");
}

float ScenarioContext::seconds(const ScenarioToken& t) const {
  return within(t, finite(t), 0, ScenarioLimits::kMaxSeconds, "a stretch of game time in seconds");
}

int ScenarioContext::frameCount(const ScenarioToken& t, float dt) const {
  const int count = integer(t);
  const double most = std::floor(ScenarioLimits::kMaxSeconds / dt);
  if (count < 0 || count > most)
    throw ScenarioError("frames of " + text(dt) + " s go from 0 to " + text(most) + ", not " + t.text);
  return count;
}

int ScenarioContext::framesFor(double seconds, float dt) {
  const double frames = std::ceil(seconds / dt - 1e-4);
  // The bounds on seconds and steps keep this under 100 game-hours at the shortest step
  // a float holds; the clamp is the range check before the cast all the same.
  return static_cast<int>(std::clamp(frames, 0.0, static_cast<double>(INT32_MAX)));
}

float ScenarioContext::optionalDt(const std::vector<ScenarioToken>& args, size_t index) const {
  if (args.size() <= index) return defaultDt;
  float dt = finite(args[index]);
  if (!(dt > 0) || dt > ScenarioLimits::kMaxStep)
    throw ScenarioError("a frame lasts more than 0 s and up to " + text(ScenarioLimits::kMaxStep) + " s, not " +
                        args[index].text);
  return dt;
}

std::filesystem::path ScenarioContext::outputFile(const ScenarioToken& t) const {
  const std::string& name = t.text;
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw ScenarioError("a picture is written under a plain file name, without folders, not " + name);
  return outputDir.empty() ? std::filesystem::path(name) : outputDir / name;
}

Value ScenarioContext::argument(const ScenarioToken& t) const {
  if (t.quoted) return t.text;
  int i;
  float f;
  if (parseInt(t.text, i)) {
    within(t, static_cast<float>(i), -ScenarioLimits::kMaxNumber, ScenarioLimits::kMaxNumber, "a number");
    return i;
  }
  if (parseFloat(t.text, f)) return number(t);
  if (t.text == "true" || t.text == "false") return t.text == "true";
  if (t.text.starts_with('/')) return &object(t.text);
  return t.text;
}

}  // namespace dl
