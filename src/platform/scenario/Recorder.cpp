/*
 * Writes a run of the game as a scenario script that plays it again. The constructor writes the
 * starting state and registers with the engine, which then reports each tick; actions and fed
 * lines arrive through Recording's static functions. A tick's lines are held in frame_ and
 * pending_ until the next tick begins, since more may come in while it runs, and ticks without
 * lines are merged into one run. Controls are compared with after_, their state when the last tick
 * ended, so that only changes from outside are written. finish() writes what is still held, adds
 * checks of the end state and gives the file its name.
 */
#include "platform/scenario/Recorder.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/WorldOrigin.h"
#include "platform/net/UrlOpener.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/scenario/Recording.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/ControlVisibility.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {
// How far a replay may end from where the run ended (metres), for the float sums of
// another build.
constexpr const char* kPlaceTolerance = "0.05";
// Room kept for the closing comment of a recording that reaches the limit.
constexpr size_t kClosingRoom = 256;

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// One saved entry as a script line, such as store-set int "coins" 5. Empty for a float that is
// infinite or not a number; callers leave such a line out.
std::string storeLine(const StoredEntry& e) {
  std::string key = Recording::quoted(e.key);
  if (auto* i = std::get_if<int>(&e.value)) return "store-set int " + key + " " + std::to_string(*i);
  if (auto* f = std::get_if<float>(&e.value)) {
    if (!std::isfinite(*f)) {
      Log::warning("The recording leaves out the saved key " + e.key + ": it holds no finite number");
      return "";
    }
    return "store-set float " + key + " " + Recording::number(*f);
  }
  return "store-set text " + key + " " + Recording::quoted(std::get<std::string>(e.value));
}

// Held and went-down marks as the button commands give them, in the order that leaves both as they are.
void buttonChanges(const Input::State& before, const Input::State& now, std::vector<std::string>& out) {
  // Everything held before, or held or pressed now. The set is sorted, so the same changes give
  // the same lines in the same order.
  std::set<std::string> names = before.held;
  names.insert(now.held.begin(), now.held.end());
  names.insert(now.pressed.begin(), now.pressed.end());
  for (const std::string& name : names) {
    bool was = before.held.count(name) > 0, is = now.held.count(name) > 0;
    bool wentDown = now.pressed.count(name) > 0 && before.pressed.count(name) == 0;
    std::string line = "button " + Recording::quoted(name);
    // A button let go and pressed again between two looks gives up, down; a quick tap that is over
    // already gives down, up; one held before, tapped and now released gives up, down, up. Without
    // a new press, only a difference in the held mark gives a line.
    if (wentDown && was) out.push_back(line + " up");
    if (wentDown) out.push_back(line + " down");
    if ((wentDown && !is) || (!wentDown && was && !is)) out.push_back(line + " up");
    if (!wentDown && !was && is) out.push_back(line + " down");
  }
}

void axisChanges(const Input::State& before, const Input::State& now, std::vector<std::string>& out) {
  // A missing axis counts as 0: one that disappears is written as going back to 0, and one that
  // turns up at 0 is not written.
  auto value = [](const Input::State& s, const std::string& name) {
    auto it = s.axes.find(name);
    return it == s.axes.end() ? 0.0f : it->second;
  };
  std::set<std::string> names;
  for (auto& [name, v] : before.axes) names.insert(name);
  for (auto& [name, v] : now.axes) names.insert(name);
  for (const std::string& name : names)
    if (value(before, name) != value(now, name))
      out.push_back("input " + Recording::quoted(name) + " " + Recording::number(value(now, name)));
}
}  // namespace

// Not owned. The Recorder's constructor sets it and finish() clears it, so there is one recording
// at a time.
Recorder* Recording::current_ = nullptr;

// Does nothing while no recording is going, so callers need not ask first.
void Recording::action(const std::string& line) {
  if (current_) current_->action(line);
}

void Recording::feed(const std::string& line) {
  if (current_) current_->feed(line);
}

// Quotes and backslashes get a backslash in front, and a line break becomes \n in two characters,
// so that any text stays on one line of the script.
std::string Recording::quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    if (ch == '\n') out += "\\n";
    else out += ch;
  }
  return out + "\"";
}

// The shortest text that reads back as the same float.
std::string Recording::number(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "0";
}

// In the world's own coordinates and as doubles, since a place in the scene depends on where the
// origin lies at the time. Each number is the shortest that reads back the same, and 32 characters
// hold any of them.
std::string Recording::place(Vec3 scenePlace) {
  const WorldPlace p = WorldOrigin::toWorld(scenePlace);
  std::string out;
  for (double v : {p.x, p.y, p.z}) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    if (!out.empty()) out += ' ';
    out += ec == std::errc() ? std::string(text, end) : "0";
  }
  return out;
}

namespace {
// A regular file (or none yet) is written aside; a device or a pipe takes the bytes itself.
std::filesystem::path writtenAt(const std::filesystem::path& file) {
  // With an error code, status() does not throw. A file that does not exist yet counts as not
  // existing below and is written aside, run.txt as run.txt.part.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return file;
  std::filesystem::path aside = file;
  aside += ".part";
  return aside;
}
}  // namespace

Recorder::Recorder(Engine& engine, const std::filesystem::path& file)
    : engine_(engine), file_(file), writing_(writtenAt(file)) {
  // Checked before the file is opened, so a second recorder cannot empty the file of the one that
  // is going. As a throwing constructor runs no destructor, the first stays registered.
  if (Recording::current_) throw RecordError("a recording is already going");
  out_.open(writing_, std::ios::binary | std::ios::trunc);
  if (!out_) throw RecordError("cannot write " + writing_.string());
  writeStart();
  // Registered only once the start is written: if that throws, nothing is left pointing at a
  // recorder that never came to be.
  Recording::current_ = this;
  engine_.setTickWatcher(this);
}

// An exception leaving a destructor would end the program, so a failure is only logged here. To
// learn of it, call finish() first; this call then does nothing.
Recorder::~Recorder() {
  try {
    finish();
  } catch (const RecordError& e) {
    Log::error(std::string("The recording is not whole: ") + e.what());
  }
}

void Recorder::finish() {
  if (finished_) return;
  // Set before anything can throw, so the destructor does not go through a failed finish a second
  // time.
  finished_ = true;
  engine_.setTickWatcher(nullptr);
  Recording::current_ = nullptr;
  // The order is that of the run: the last tick still held, then the run of ticks it joined or
  // began, then what came after it and has no tick of its own.
  if (!frame_.empty() || pending_.count) writeFrame();
  flushRun();
  write(joined(feeds_) + joined(actions_));
  // A recording cut short replays only part of the run, so the places and keys at its end would
  // not match.
  if (!full_) write(endState());
  write("# end of the recording\n");
  out_.close();
  // Closing writes out what the stream still holds, so a full disk may show only now.
  if (failed_ || out_.fail()) throw RecordError("cannot write " + writing_.string() + " (is the disk full?)");
  if (writing_ == file_) return;
  std::error_code ec;
  // The name is taken over only when the recording is whole; until then an earlier file of that
  // name stays as it was.
  std::filesystem::rename(writing_, file_, ec);
  if (ec) throw RecordError("cannot put " + writing_.string() + " in place of " + file_.string() + ": " + ec.message());
}

// The replay checks that it ends where the run ended: the player, the cars, the
// bodies and the walkers where they stood, and every saved key as it was.
std::string Recorder::endState() {
  constexpr size_t kMostPlaces = 200;
  std::string out = "# where the run ended\n";
  std::set<std::string> placed;
  engine_.forEachComponent([&](Component& c) {
    bool moves = dynamic_cast<FirstPersonController*>(&c) || dynamic_cast<VehicleController*>(&c) ||
                 dynamic_cast<Rigidbody*>(&c) || dynamic_cast<NavMeshAgent*>(&c);
    const Object& o = c.object();
    // The insert comes last, so that only things that move are counted. An object with several of
    // these components, or a path that came up before, is listed once.
    if (!moves || placed.size() >= kMostPlaces || !placed.insert(o.path()).second) return;
    out += "expect-position " + Recording::quoted(o.path()) + " " + Recording::place(o.position()) + " " +
           kPlaceTolerance + "\n";
  });
  std::vector<StoredEntry> entries = engine_.store().entries();
  // Sorted by key, so that the text does not depend on the order in which the store hands out its
  // entries.
  std::sort(entries.begin(), entries.end(), [](const StoredEntry& a, const StoredEntry& b) { return a.key < b.key; });
  for (const StoredEntry& e : entries)
    if (std::string line = storeLine(e); !line.empty()) out += "expect-store " + line.substr(std::string("store-set ").size()) + "\n";
  return out;
}

// The replay starts where the run started: its seed, its saved progress, its services
// and the size of its interface.
void Recorder::writeStart() {
  std::vector<StoredEntry> entries = engine_.store().entries();
  std::sort(entries.begin(), entries.end(), [](const StoredEntry& a, const StoredEntry& b) { return a.key < b.key; });
  std::string start = "# Dustline, recorded " + Log::utcNow() + "\n# replay: dustline --headless --scenario FILE\n";
  start += "seed " + std::to_string(Random::lastSeed()) + "\nmemory-store\n";
  for (const StoredEntry& e : entries)
    if (std::string line = storeLine(e); !line.empty()) start += line + "\n";
  start += std::string("web-replayed ") + (UrlOpener::headless() ? "headless" : "window") + "\n";
  start += "world-origin replayed\n";
  after_ = controlsNow();
  // Input and car are forgotten, so buttons already held and the car's present throttle and
  // steering count as changes and are written with the first tick. Canvas and touch are kept,
  // because the lines below state them.
  after_.input = {};
  after_.car.reset();
  start += "canvas " + Recording::number(after_.canvas.x) + " " + Recording::number(after_.canvas.y) + "\n";
  start += std::string("touch-controls ") + (after_.touch ? "true" : "false") + "\n";
  write(start);
}

Recorder::Controls Recorder::controlsNow() {
  Controls c;
  c.input = Input::state();
  if (Engine::exists())
    if (VehicleController* car = Engine::current().findObjectOfType<VehicleController>()) {
      c.car.reset(car);
      c.throttle = car->throttle;
      c.steer = car->steer;
    }
  c.canvas = UiLayout::canvasSize();
  c.touch = ControlVisibility::touchInUse();
  return c;
}

std::vector<std::string> Recorder::changes(const Controls& now) const {
  std::vector<std::string> out;
  if (now.canvas.x != after_.canvas.x || now.canvas.y != after_.canvas.y)
    out.push_back("canvas " + Recording::number(now.canvas.x) + " " + Recording::number(now.canvas.y));
  if (now.touch != after_.touch) out.push_back(std::string("touch-controls ") + (now.touch ? "true" : "false"));
  axisChanges(after_.input, now.input, out);
  buttonChanges(after_.input, now.input, out);
  if (now.car.get()) {
    // Another car has a throttle and steering of its own, so both are written even if the numbers
    // equal the last car's.
    bool otherCar = now.car.get() != after_.car.get();
    if (otherCar || now.throttle != after_.throttle) out.push_back("throttle " + Recording::number(now.throttle));
    if (otherCar || now.steer != after_.steer) out.push_back("steer " + Recording::number(now.steer));
  }
  return out;
}

// What came between the frames goes before the frame that first sees it: what the
// frame takes in first (queued until it asks), then the actions, then the controls.
void Recorder::beforeTick(float dt) {
  // The tick before is complete only now, as fed lines could still join it until it ended.
  if (!frame_.empty() || pending_.count) writeFrame();
  frame_ = std::move(actions_);
  // A vector that was moved from may hold anything, so it is emptied before it is used again.
  actions_.clear();
  for (std::string& line : changes(controlsNow())) frame_.push_back(std::move(line));
  pending_ = {dt, false, 1};
  inTick_ = true;
}

void Recorder::afterTick() {
  inTick_ = false;
  // Put ahead of the actions and controls gathered in beforeTick(), including lines fed while the
  // tick ran, so the replay has them ready when this tick asks.
  frame_.insert(frame_.begin(), feeds_.begin(), feeds_.end());
  feeds_.clear();
  after_ = controlsNow();
}

// Marks the tick to be written as a step instead of a frame, and compares later controls with what
// they are from here on.
void Recorder::inputEnded() {
  pending_.stepped = true;
  after_ = controlsNow();
}

void Recorder::writeFrame() {
  // Only a tick without lines can join the run, since lines must stand before their own tick. The
  // times are compared exactly because they are written exactly.
  bool alike = frame_.empty() && run_.count > 0 && run_.dt == pending_.dt && run_.stepped == pending_.stepped;
  if (alike) {
    ++run_.count;
  } else {
    // The earlier ticks have to be in the script before this tick's lines. The new run starts with
    // this tick, and empty ones after it can join.
    flushRun();
    write(joined(frame_));
    run_ = pending_;
  }
  frame_.clear();
  pending_ = {};
}

void Recorder::flushRun() {
  if (run_.count == 0) return;
  std::string dt = Recording::number(run_.dt);
  const char* one = run_.stepped ? "step " : "frame ";
  const char* many = run_.stepped ? "steps " : "frames ";
  // Three stepped ticks of 0.02 become "steps 3 0.02", a single one "step 0.02".
  write(run_.count == 1 ? one + dt + "\n" : many + std::to_string(run_.count) + " " + dt + "\n");
  run_ = {};
}

void Recorder::action(const std::string& line) {
  // What happens within a tick follows from the tick, and the replay's own tick brings it about
  // again; written down as well, it would happen twice.
  if (!inTick_) actions_.push_back(line);
}

// Kept even during a tick, unlike actions: these lines are what the tick takes in from outside.
void Recorder::feed(const std::string& line) { feeds_.push_back(line); }

void Recorder::write(const std::string& lines) {
  if (full_ || lines.empty()) return;
  // Tested before writing, so a block goes in whole or not at all. Once full, nothing more is
  // added, and the script has no gap in its middle.
  if (written_ + lines.size() + kClosingRoom > ScenarioRunner::kMaxScriptBytes) {
    full_ = true;
    out_ << "# the recording stops here: a longer one would not replay\n";
    Log::warning("The recording is at the longest a replay reads; the rest of the run is not recorded");
    return;
  }
  // Kept on disk as it goes: a run that ends in a crash still leaves its frames up to it.
  out_ << lines << std::flush;
  written_ += lines.size();
  // Logged once, when it first goes wrong; finish() reports it again by throwing.
  if (!out_ && !failed_) {
    failed_ = true;
    Log::error("Cannot write the recording " + writing_.string() + "; the rest of the run is not recorded");
  }
}

}  // namespace dl
