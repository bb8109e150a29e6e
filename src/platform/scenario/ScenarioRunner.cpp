/*
 * Plays scenario scripts against the engine: each line is split into tokens, the first token picks
 * a handler from a shared command table, and the handler gets the context and the remaining
 * tokens. Static initializers fill that table, so a command has to be registered before a script
 * that uses it runs. Handlers that name game objects go through the context's target lookup and
 * then read, write or call components by reflection. The context also carries the log cursor,
 * which ties successive log checks together. The first unmet expectation or script error ends the
 * run, and the two give different result codes.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/BoundedInput.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reflection.h"
#include "platform/SceneLoader.h"
#include "platform/Store.h"
#include "platform/scenario/Recording.h"
#include "platform/scenario/ScenarioParse.h"

namespace dl {

namespace {

using json = nlohmann::json;

// Held inside a function so that the map is built on first use: registrations run from static
// initializers in several source files, whose order among each other C++ does not fix.
std::map<std::string, ScenarioCommand>& commands() {
  static std::map<std::string, ScenarioCommand> c;
  return c;
}

using scenario::parseInt;

// A field value from a token: JSON when it reads as JSON, else plain text.
json jsonValue(const ScenarioToken& t) {
  // Quotes force text: "5" in quotes stays a string, while a bare 5 becomes a number and so
  // matches a numeric field.
  if (t.quoted) return t.text;
  // Checked on the raw text, before a value that deep is built.
  if (lineNestedTooDeep(t.text)) throw ScenarioError("a value nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  // With exceptions off, text that is not JSON comes back as a discarded value instead of a throw,
  // and the token is then taken as it stands.
  json j = json::parse(t.text, nullptr, false);
  return j.is_discarded() ? json(t.text) : j;
}

// Numbers may differ by the tolerance, also inside nested arrays of equal length: with 0.01, [1,
// 2.005] matches [1, 2]. Everything else, JSON objects included, has to be equal exactly, even in
// the numbers it holds.
bool sameValue(const json& a, const json& b, float tolerance) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= tolerance;
  if (a.is_array() && b.is_array() && a.size() == b.size()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameValue(a[i], b[i], tolerance)) return false;
    return true;
  }
  return a == b;
}

// For messages only: quotes and backslashes in the text are not escaped, so the result need not
// read back as a token. Recording::quoted does that.
std::string quote(const std::string& s) { return "\"" + s + "\""; }

// Commands that change the game other than through its input; a recording writes them
// as they are (the rest it sees where they reach the game).
bool recordedAsWritten(const std::string& command) {
  static const std::set<std::string> commands = {"store-set", "store-clear", "set", "call", "message", "teleport",
                                                 "enter", "leave", "collide"};
  return commands.count(command) > 0;
}

// Rebuilds a script line for the recording from its tokens, so comments and extra blanks drop out.
// Quoted tokens are quoted again, because a text with spaces would otherwise come back as several
// arguments and "5" as a number.
std::string sameLine(const std::vector<ScenarioToken>& tokens) {
  std::string line;
  for (const ScenarioToken& t : tokens) line += (line.empty() ? "" : " ") + (t.quoted ? Recording::quoted(t.text) : t.text);
  return line;
}

// Counts the arguments without the command's name, which runText has already removed.
void need(const std::vector<ScenarioToken>& args, size_t min, size_t max, const char* usage) {
  if (args.size() < min || args.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

std::string fieldDump(const Component& c) {
  const ClassInfo* info = Reflection::of(c);
  if (!info) return "  (unregistered component)\n";
  std::string out = "  " + info->name + (c.enabled() ? "" : " (disabled)") + "\n";
  for (const FieldInfo* f : info->allFields()) out += "    " + f->name + " = " + f->write(c).dump() + "\n";
  return out;
}

}  // namespace

bool ScenarioRunner::addCommand(const std::string& name, ScenarioCommand command) {
  // A name registered twice keeps the later handler.
  commands()[name] = std::move(command);
  return true;
}

// Splits at spaces, tabs and carriage returns, so a script with Windows line ends reads the same.
// A blank line or a bare comment gives no tokens, which runText skips.
std::vector<ScenarioToken> ScenarioRunner::tokenize(const std::string& line) {
  // Texts go on into JSON values, the log and the interface, which all take UTF-8 only.
  if (!validUtf8(line)) throw ScenarioError("a script's lines are UTF-8 text");
  std::vector<ScenarioToken> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // Tested only where a token starts, so the index mark in Wheel#1 stays part of the word and
    // does not begin a comment.
    if (line[i] == '#') break;
    ScenarioToken t;
    if (line[i] == '"') {
      // Set even when nothing stands between the quotes: "" is a token with empty text, and the
      // commands that treat quoted text apart can still tell.
      t.quoted = true;
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size()) {
          char n = line[++i];
          t.text += n == 'n' ? '\n' : n;
        } else {
          t.text += line[i];
        }
        ++i;
      }
      if (i >= line.size()) throw ScenarioError("a quoted text is not closed");
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    }
    // A token ends right at its closing quote, so "a"b gives two tokens, a and b.
    out.push_back(std::move(t));
  }
  return out;
}

// ---- Context ------------------------------------------------------------

namespace {
// When several loaded scenes have an object at the path, the first in the engine's scene order
// wins. Gives null when none has it, and the caller decides what that means.
Object* findByPath(Engine& engine, const std::string& path) {
  for (Scene* s : engine.loadedScenes())
    if (Object* o = s->find(path)) return o;
  return nullptr;
}

// Finds a component by class name, with an optional index from 0 in the engine's walking order:
// Wheel is the same as Wheel#0, and Wheel#1 is the second match.
Component* componentOfClass(Engine& engine, const std::string& written) {
  std::string name = written;
  int index = 0;
  if (auto hash = written.find('#'); hash != std::string::npos) {
    name = written.substr(0, hash);
    if (!parseInt(written.substr(hash + 1), index) || index < 0) throw ScenarioError("bad index in " + written);
  }
  const ClassInfo* info = Reflection::find(name);
  if (!info) throw ScenarioError("no component class " + name);
  Component* found = nullptr;
  int seen = 0;
  engine.forEachComponent([&](Component& c) {
    // The order of the tests matters: seen goes up only for instances of the class, and only until
    // one is found. For index 1 the first match compares 0 and moves seen to 1, and the second
    // compares equal and is kept.
    if (!found && info->isInstance(c) && seen++ == index) found = &c;
  }, true);
  if (!found) throw ScenarioError("no component " + written + " in the loaded scenes");
  return found;
}

// Follows "field" or "field[i]" of a component to the object or component it references.
ScenarioTarget follow(const Component& c, const std::string& step, const std::string& written) {
  std::string field = step;
  // -1 stands for a step without brackets, which must then be a single reference and not a list.
  int index = -1;
  if (auto b = step.find('['); b != std::string::npos) {
    // For "wheels[2]" the bracket is at 6 and the length is 9, so the part between is one
    // character from 7: "2". Whatever is not a whole number there is an error.
    if (step.back() != ']' || !parseInt(step.substr(b + 1, step.size() - b - 2), index))
      throw ScenarioError("bad list index in " + written);
    field = step.substr(0, b);
  }
  const ClassInfo* info = Reflection::of(c);
  const FieldInfo* f = info ? info->field(field) : nullptr;
  if (!f) throw ScenarioError("no field " + field + " in " + written);
  // The JSON form serves for the checks and the messages; the object itself comes from
  // references() below.
  json v = f->write(c);
  if (index >= 0) {
    if (!v.is_array() || index >= static_cast<int>(v.size())) throw ScenarioError(written + ": no entry " + std::to_string(index));
    v = v[index];
  }
  if (!v.is_string()) throw ScenarioError(written + " does not reference an object (it is " + v.dump() + ")");
  // The reference itself, not its path: two objects may share one path.
  const std::vector<Object*> objects = f->references(c);
  Object* o = objects.at(std::max(index, 0));
  // A null reference and an object that belongs to no scene are both refused, so a target always
  // has an object in a scene to work on.
  if (!o || !o->scene()) throw ScenarioError(written + " references " + v.dump() + ", which is not in a loaded scene");
  // No component is named, so the next step, or the command itself, searches the whole object for
  // the field it wants.
  return {o, nullptr};
}
}  // namespace

// Resolves what a script writes for an object: a path from the root ("/Yard/Car"), or a class with
// an optional index and a chain of reference fields ("Car#1.seats[0].driver"), either followed by
// "/.." for each parent to climb. It returns with an object set or throws; the component is set
// only when the text names a class and neither follows a field nor climbs.
ScenarioTarget ScenarioContext::target(const std::string& targetText) const {
  std::string written = targetText;
  int parents = 0;
  // The climbs are cut off first and counted, then made after the rest is resolved. The length
  // test leaves a bare "/.." whole, so something always remains to look up.
  while (written.size() > 3 && written.ends_with("/..")) {
    written.resize(written.size() - 3);
    ++parents;
  }
  ScenarioTarget t;
  if (written.starts_with('/')) {
    t.object = findByPath(engine, written);
    if (!t.object) throw ScenarioError("no object " + written);
  } else {
    size_t dot = written.find('.');
    Component* c = componentOfClass(engine, written.substr(0, dot));
    t = {&c->object(), c};
    // Each pass takes the step between two dots. For "Car.seats[1].driver" the dots are at 3 and
    // 12: the first step is the 8 characters "seats[1]", the second runs to the end, and then dot
    // is npos and the loop stops.
    while (dot != std::string::npos) {
      size_t next = written.find('.', dot + 1);
      std::string step = written.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
      // The field is looked up without its brackets, as the index is no part of its name. After
      // the first step there is no named component, so whichever component of the object has the
      // field is used.
      const Component& from = t.component ? *t.component : componentWithField(t, step.substr(0, step.find('[')));
      t = follow(from, step, targetText);
      dot = next;
    }
  }
  for (; parents > 0; --parents) {
    if (!t.object->parent()) throw ScenarioError(targetText + " has no parent");
    // Climbing drops the component, since it belonged to the child.
    t = {t.object->parent(), nullptr};
  }
  return t;
}

Object& ScenarioContext::object(const std::string& written) const { return *target(written).object; }

// Prefers the component the target names, and otherwise takes the object's first one with the
// field, even if the target named another. What it returns has class information and the field, so
// callers use both without testing for null.
Component& ScenarioContext::componentWithField(const ScenarioTarget& t, const std::string& field) const {
  auto has = [&](const Component& c) {
    const ClassInfo* info = Reflection::of(c);
    return info && info->field(field);
  };
  if (t.component && has(*t.component)) return *t.component;
  for (auto& c : t.object->components())
    if (has(*c)) return *c;
  throw ScenarioError(t.object->path() + " has no component with a field " + field);
}

// The hooks run ahead of each tick with the same step, so what they do counts for the frame about
// to run. A count of 0 runs neither.
void ScenarioContext::runFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) {
    for (auto& before : beforeFrame) before(dt);
    engine.tick(dt);
  }
}

// Always throws, so a handler may go on after its check as if the expectation held.
void ScenarioContext::fail(const std::string& expected, const std::string& found) const {
  throw ScenarioFailure("expected " + expected + ", found " + found);
}

// ---- The engine's own commands -------------------------------------------

namespace {

// Asked of the engine at each use and not kept, because memory-store replaces the store in the
// middle of a script.
Store& store(ScenarioContext& c) { return c.engine.store(); }

void storeSet(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 3, 3, "store-set int|float|text KEY VALUE");
  if (a[0].text == "int") store(c).setInt(a[1].text, c.integer(a[2]));
  else if (a[0].text == "float") store(c).setFloat(a[1].text, c.number(a[2]));
  else if (a[0].text == "text") store(c).setString(a[1].text, a[2].text);
  else throw ScenarioError("store types are int, float and text");
}

void expectStore(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 3, 3, "expect-store int|float|text KEY VALUE");
  std::string what = "store " + a[0].text + " " + quote(a[1].text) + " = " + a[2].text;
  if (a[0].text == "int") {
    // The second argument is the fallback for a missing key, so expecting 0, or an empty text
    // further down, does not prove that the key was ever written.
    int v = store(c).getInt(a[1].text, 0);
    if (v != c.integer(a[2])) c.fail(what, std::to_string(v));
  } else if (a[0].text == "float") {
    float v = store(c).getFloat(a[1].text, 0);
    // An absolute tolerance: from 16 upwards neighbouring floats lie further apart than this, so
    // there the values have to be equal.
    if (std::fabs(v - c.number(a[2])) > 1e-6f) c.fail(what, json(v).dump());
  } else if (a[0].text == "text") {
    std::string v = store(c).getString(a[1].text, "");
    if (v != a[2].text) c.fail(what, quote(v));
  } else {
    throw ScenarioError("store types are int, float and text");
  }
}

void loadScene(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 1, 1, "scene N");
  int n = c.integer(a[0]);
  auto file = c.engine.sceneFile(n);
  if (file.empty()) throw ScenarioError("scene " + a[0].text + " is not in the build list");
  try {
    c.engine.loadSceneNow(file, n);
  } catch (const SceneError& e) {
    // runText turns only the scenario errors into a result, so a scene that fails to load has to
    // be passed on as one of them.
    throw ScenarioError(e.what());
  }
  // One frame at the default step runs before the next line of the script; open-scene loads
  // without it.
  c.runFrames(1, c.defaultDt);
}

void waitSeconds(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 1, 2, "wait SECONDS [DT]");
  float seconds = c.seconds(a[0]);
  float dt = c.optionalDt(a, 1);
  // Rounds up to whole frames: 1 s at 0.3 s a frame is 3.33 and takes 4. A quotient within 1e-4
  // above a whole number does not add a frame, so 0.5 s at 0.25 s takes exactly 2.
  c.runFrames(ScenarioContext::framesFor(seconds, dt), dt);
}

// A target that names a component calls that one alone; an object passes the call to each of its
// components, and one that has the operation is enough. A bad argument stops at once, with the
// calls made before it already done.
void call(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 2, 3, "call TARGET OPERATION [ARG]");
  ScenarioTarget t = c.target(a[0].text);
  Value arg = a.size() > 2 ? c.argument(a[2]) : Value{};
  // Gathered before any operation runs, so a component that an operation adds to the object gets
  // no call.
  std::vector<Component*> receivers;
  if (t.component) receivers.push_back(t.component);
  else
    for (auto& comp : t.object->components()) receivers.push_back(comp.get());
  bool called = false;
  for (Component* r : receivers) {
    CallResult result = Reflection::call(*r, a[1].text, arg);
    if (result == CallResult::BadArgument) throw ScenarioError("bad argument for " + a[1].text);
    called |= result == CallResult::Called;
  }
  if (!called) throw ScenarioError(a[0].text + " has no operation " + a[1].text);
}

// Stops at the first component that takes the press, where call would go on to the others.
void press(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 1, 1, "press TARGET");
  Object& o = c.object(a[0].text);
  for (auto& comp : o.components())
    if (Reflection::call(*comp, "Press", {}) == CallResult::Called) return;
  throw ScenarioError(a[0].text + " is not a button");
}

void message(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 2, 2, "message TARGET OPERATION");
  // Unlike call, nothing here checks that an operation ran.
  c.object(a[0].text).sendMessageUpwards(a[1].text);
}

// Splits at the last dot, so a chain stays with the target: "Car.driver.health" gives "Car.driver"
// and "health". A dot in first place would leave no target and is refused.
std::pair<std::string, std::string> splitField(const std::string& s) {
  size_t dot = s.rfind('.');
  if (dot == std::string::npos || dot == 0) throw ScenarioError("expected TARGET.field, found " + s);
  return {s.substr(0, dot), s.substr(dot + 1)};
}

void setField(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 2, 2, "set TARGET.field[i] VALUE");
  auto [targetSpec, fieldSpec] = splitField(a[0].text);
  int index = -1;
  std::string field = fieldSpec;
  if (auto b = fieldSpec.find('['); b != std::string::npos) {
    if (fieldSpec.back() != ']' || !parseInt(fieldSpec.substr(b + 1, fieldSpec.size() - b - 2), index) || index < 0)
      throw ScenarioError("bad list index in " + a[0].text);
    field = fieldSpec.substr(0, b);
  }
  ScenarioTarget t = c.target(targetSpec);
  Component& comp = c.componentWithField(t, field);
  const FieldInfo* f = Reflection::of(comp)->field(field);
  json value = jsonValue(a[1]);
  if (index >= 0) {
    // A field is read in as a whole, so one entry is set by writing out the list, replacing the
    // entry and reading it all back: index 1 set to 5 turns [3, 4, 6] into [3, 5, 6]. The list
    // cannot grow this way.
    json list = f->write(comp);
    if (!list.is_array() || index >= static_cast<int>(list.size()))
      throw ScenarioError(a[0].text + ": no entry " + std::to_string(index));
    list[index] = value;
    value = list;
  }
  // Turns names in the value into what a field refers to: "@NAME" is a template from the
  // resources, any other object name a path in the loaded scenes.
  struct EngineResolver : ReferenceResolver {
    ScenarioContext& c;
    explicit EngineResolver(ScenarioContext& ctx) : c(ctx) {}
    Object* object(const std::string& path) override {
      if (path.starts_with('@')) return c.engine.resources().loadTemplate(path.substr(1));
      return findByPath(c.engine, path);
    }
    const Picture* picture(const std::string& n) override { return c.engine.resources().picture(n); }
    const AudioClip* clip(const std::string& n) override { return c.engine.resources().clip(n); }
    const Model* model(const std::string& n) override { return c.engine.resources().model(n); }
  } resolver(c);
  try {
    f->read(comp, value, resolver);
    // The component is told only after the value was read; a FieldError skips this.
    comp.fieldsChanged();
  } catch (const FieldError& e) {
    throw ScenarioError(a[0].text + ": " + e.what());
  }
}

void expectField(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 3, 4, "expect-field TARGET FIELD VALUE [TOLERANCE]");
  ScenarioTarget t = c.target(a[0].text);
  Component& comp = c.componentWithField(t, a[1].text);
  json got = Reflection::of(comp)->field(a[1].text)->write(comp);
  json want = jsonValue(a[2]);
  // Values are compared as doubles, where a float holding 0.1 becomes about 0.1000000015, so an
  // exact comparison would reject it.
  float tolerance = a.size() > 3 ? c.number(a[3]) : 1e-5f;
  if (!sameValue(got, want, tolerance)) c.fail(a[0].text + " " + a[1].text + " = " + want.dump(), got.dump());
}

// Any other spelling, such as 1 or True, is an error and not taken for false.
bool truth(const ScenarioToken& t) {
  if (t.text != "true" && t.text != "false") throw ScenarioError("expected true or false, found " + t.text);
  return t.text == "true";
}

void expectActive(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 2, 2, "expect-active TARGET true|false");
  bool want = truth(a[1]);
  bool got = c.object(a[0].text).activeInHierarchy();
  if (got != want) c.fail(a[0].text + " active " + a[1].text, got ? "true" : "false");
}

void expectText(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 2, 2, "expect-text TARGET \"TEXT\"");
  ScenarioTarget t = c.target(a[0].text);
  Component& comp = c.componentWithField(t, "text");
  json got = Reflection::of(comp)->field("text")->write(comp);
  // The expected token is always taken as text, quoted or not, so a label showing 5 matches a bare
  // 5 here, unlike in expect-field. Printing both as JSON makes line breaks visible in the
  // message.
  if (got != json(a[1].text)) c.fail(a[0].text + " text " + json(a[1].text).dump(), got.dump());
}

// A clock's text, "MM:SS", read as seconds.
void expectClock(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 2, 3, "expect-clock TARGET SECONDS [TOLERANCE]");
  ScenarioTarget t = c.target(a[0].text);
  Component& comp = c.componentWithField(t, "text");
  std::string text = Reflection::of(comp)->field("text")->write(comp).get<std::string>();
  int minutes = 0, seconds = 0;
  char colon = 0;
  std::istringstream in(text);
  // "02:05" reads as 2, a colon and 5, which makes 125 s below. What follows the seconds is not
  // looked at.
  if (!(in >> minutes >> colon >> seconds) || colon != ':') c.fail(a[0].text + " showing a clock MM:SS", json(text).dump());
  float tolerance = a.size() > 2 ? c.number(a[2]) : 0.0f;
  if (std::fabs(static_cast<float>(minutes * 60 + seconds) - c.number(a[1])) > tolerance)
    c.fail(a[0].text + " at " + a[1].text + " s (give or take " + std::to_string(tolerance) + ")", json(text).dump());
}

void expectFill(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 2, 3, "expect-fill TARGET VALUE [TOLERANCE]");
  ScenarioTarget t = c.target(a[0].text);
  Component& comp = c.componentWithField(t, "fillAmount");
  float got = Reflection::of(comp)->field("fillAmount")->write(comp).get<float>();
  // With a tolerance of 0.1, an expected 0.5 accepts a fill of 0.45.
  float tolerance = a.size() > 2 ? c.number(a[2]) : 1e-5f;
  if (std::fabs(got - c.number(a[1])) > tolerance) c.fail(a[0].text + " fill " + a[1].text, json(got).dump());
}

void expectPosition(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 4, 5, "expect-position TARGET X Y Z [TOLERANCE]");
  // In the world's own coordinates, however far the world has been moved back.
  const WorldPlace got = WorldOrigin::toWorld(c.object(a[0].text).position());
  const WorldPlace want = c.place(a, 1);
  // Bounds the straight-line distance, not each axis: 0.0008 off on all three axes is about 0.0014
  // away and fails the default.
  float tolerance = a.size() > 4 ? c.number(a[4]) : 1e-3f;
  if (std::hypot(got.x - want.x, got.y - want.y, got.z - want.z) > tolerance)
    c.fail(a[0].text + " at " + json({want.x, want.y, want.z}).dump(), json({got.x, got.y, got.z}).dump());
}

// Where in the lines memory keeps the script has not looked yet (its cursor counts every line).
size_t firstUnread(const ScenarioContext& c) { return std::max(c.logCursor, Log::dropped()) - Log::dropped(); }

// Each match uses up the log to that point, so several of these in a row demand their lines in
// that order, and one logged line cannot satisfy two of them. A line passed over on the way cannot
// be expected later.
void expectLog(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 1, 1, "expect-log \"LINE\"");
  auto& lines = Log::lines();
  size_t from = firstUnread(c);
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i] == a[0].text) {
      // The cursor counts from the first line ever logged. With 100 lines dropped, a match at
      // index 4 puts it at 105; once 103 are dropped, reading resumes at index 2, and once 110
      // are, at index 0.
      c.logCursor = Log::dropped() + i + 1;
      return;
    }
  std::string recent;
  // Shows at most the first 12 unread lines.
  for (size_t i = from; i < lines.size() && i < from + 12; ++i) recent += "\n    " + lines[i];
  c.fail("log line " + quote(a[0].text), recent.empty() ? "no new log lines" : "these lines:" + recent);
}

// Covers the lines since the last expect-log match, or since the script began, and leaves the
// cursor alone, so a following expect-log still sees the same lines.
void expectNoLog(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 1, 1, "expect-no-log \"LINE\"");
  auto& lines = Log::lines();
  for (size_t i = firstUnread(c); i < lines.size(); ++i)
    if (lines[i] == a[0].text)
      c.fail("no log line " + quote(a[0].text), "it at log line " + std::to_string(Log::dropped() + i + 1));
}

void dump(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  need(a, 1, 1, "dump TARGET");
  Object& o = c.object(a[0].text);
  // The position in the scene, not converted to the world's own coordinates as in expect-position,
  // so the two can differ once the world has been moved back.
  Vec3 p = o.position();
  c.out << o.path() << (o.activeInHierarchy() ? "" : " (inactive)") << " tag=" << o.tag << " layer=" << o.layer
        << " position=" << json({p.x, p.y, p.z}).dump() << "\n";
  for (auto& comp : o.components()) c.out << fieldDump(*comp);
  for (size_t i = 0; i < o.childCount(); ++i) c.out << "  child " << o.child(i)->name << "\n";
}

// The initializer exists for its side effect, the registrations; the value itself says nothing.
const bool registered = [] {
  ScenarioRunner::addCommand("seed", [](ScenarioContext&, const std::vector<ScenarioToken>& a) {
    need(a, 1, 1, "seed N");
    uint32_t seed = 0;  // any seed the game takes, as a recording writes it
    // Read as unsigned 32 bits, since the upper half of the seeds does not fit the int that
    // integer() reads. A minus sign is refused, and the end check refuses a token like 12x.
    auto [end, ec] = std::from_chars(a[0].text.data(), a[0].text.data() + a[0].text.size(), seed);
    if (ec != std::errc() || end != a[0].text.data() + a[0].text.size())
      throw ScenarioError("a seed is a whole number from 0 to 4294967295, not " + a[0].text);
    Random::seed(seed);
  });
  ScenarioRunner::addCommand("store-clear", [](ScenarioContext& c, const std::vector<ScenarioToken>& a) {
    need(a, 0, 0, "store-clear");
    store(c).clear();
  });
  ScenarioRunner::addCommand("store-set", storeSet);
  ScenarioRunner::addCommand("expect-store", expectStore);
  ScenarioRunner::addCommand("scene", loadScene);
  ScenarioRunner::addCommand("expect-scene", [](ScenarioContext& c, const std::vector<ScenarioToken>& a) {
    need(a, 1, 1, "expect-scene N");
    // -1 stands for no active scene.
    int got = c.engine.activeScene() ? c.engine.activeScene()->buildIndex() : -1;
    if (got != c.integer(a[0])) c.fail("scene " + a[0].text, std::to_string(got));
  });
  ScenarioRunner::addCommand("frame", [](ScenarioContext& c, const std::vector<ScenarioToken>& a) {
    need(a, 0, 1, "frame [DT]");
    c.runFrames(1, c.optionalDt(a, 0));
  });
  ScenarioRunner::addCommand("frames", [](ScenarioContext& c, const std::vector<ScenarioToken>& a) {
    need(a, 1, 2, "frames N [DT]");
    // The step is read first because the highest count allowed depends on it: a script may run so
    // many seconds, not so many frames.
    float dt = c.optionalDt(a, 1);
    c.runFrames(c.frameCount(a[0], dt), dt);
  });
  ScenarioRunner::addCommand("wait", waitSeconds);
  ScenarioRunner::addCommand("call", call);
  ScenarioRunner::addCommand("press", press);
  ScenarioRunner::addCommand("message", message);
  ScenarioRunner::addCommand("set", setField);
  ScenarioRunner::addCommand("expect-field", expectField);
  ScenarioRunner::addCommand("expect-active", expectActive);
  ScenarioRunner::addCommand("expect-text", expectText);
  ScenarioRunner::addCommand("expect-clock", expectClock);
  ScenarioRunner::addCommand("expect-fill", expectFill);
  ScenarioRunner::addCommand("expect-position", expectPosition);
  ScenarioRunner::addCommand("expect-log", expectLog);
  ScenarioRunner::addCommand("expect-no-log", expectNoLog);
  ScenarioRunner::addCommand("dump", dump);
  return true;
}();

}  // namespace

// ---- Running --------------------------------------------------------------

int ScenarioRunner::run(const std::filesystem::path& script) {
  std::string error;
  std::optional<std::string> text = readBoundedFile(script, ScenarioRunner::kMaxScriptBytes, error);
  if (!text) {
    context_.out << script.string() << ": " << error << "\n";
    // The same result as a script error: nothing was played, so no expectation was tested.
    return 2;
  }
  return runText(*text, script.string());
}

// Gives 0 when the text ran to its end, 1 when the game did not meet an expectation, and 2 when a
// line could not be carried out. Lines before the one that stopped it have already taken effect.
int ScenarioRunner::runText(const std::string& text, const std::string& name) {
  // Set to the number of lines logged so far, so nothing from before the script can meet its
  // expectations.
  context_.logCursor = Log::dropped() + Log::lines().size();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::string where = name + ":" + std::to_string(number);
    try {
      auto tokens = tokenize(line);
      if (tokens.empty()) continue;
      auto it = commands().find(tokens[0].text);
      if (it == commands().end()) throw ScenarioError("unknown command " + tokens[0].text);
      // Has to come before the command's name is erased, as the recorded line needs it. For a
      // command recorded as written, what it sets off inside counts as part of it and is not
      // recorded as an action again; for the others the object does nothing, and their effects are
      // recorded where they happen. It lives until this line of the script is done.
      Recording::Action scripted([&] { return sameLine(tokens); }, recordedAsWritten(tokens[0].text));
      tokens.erase(tokens.begin());
      it->second(context_, tokens);
    } catch (const ScenarioFailure& e) {
      context_.out << where << ": " << line << "\n  " << e.what() << "\n";
      return 1;
    } catch (const ScenarioError& e) {
      context_.out << where << ": " << line << "\n  error: " << e.what() << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace dl
