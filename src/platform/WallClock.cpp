/*
 * Hands out calendar readings from the system clock or, in a replay, from a queue filled
 * beforehand, and notes each one as text while a recording is on. The queue and the last reading
 * taken from it are shared by the whole process and stay in force until reset. Text and reading
 * turn into each other at microsecond precision.
 */
#include "platform/WallClock.h"

#include <charconv>
#include <cstdio>
#include <deque>
#include <optional>

#include "platform/scenario/Recording.h"

namespace dl {

namespace {
using Micros = std::chrono::microseconds;

struct Replayed {
  std::deque<WallClock::TimePoint> waiting;
  std::optional<WallClock::TimePoint> last;
};
Replayed& replayed() {
  static Replayed r;
  return r;
}

bool parseWhole(const std::string& text, long long& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}
}  // namespace

WallClock::TimePoint WallClock::now() {
  Replayed& r = replayed();
  // Cut to microseconds, the precision format writes, so the reading returned equals what parse
  // makes of its recorded text.
  TimePoint t = std::chrono::time_point_cast<Micros>(std::chrono::system_clock::now());
  if (!r.waiting.empty()) {
    r.last = r.waiting.front();
    r.waiting.pop_front();
  }
  if (r.last) t = *r.last;
  if (Recording::on()) Recording::feed("clock " + format(t));
  return t;
}

void WallClock::feed(TimePoint reading) { replayed().waiting.push_back(reading); }

void WallClock::reset() { replayed() = {}; }

std::string WallClock::format(TimePoint t) {
  long long micros = std::chrono::duration_cast<Micros>(t.time_since_epoch()).count();
  const char* sign = micros < 0 ? "-" : "";
  if (micros < 0) micros = -micros;
  char text[40];
  std::snprintf(text, sizeof text, "%s%lld.%06lld", sign, micros / 1'000'000, micros % 1'000'000);
  return text;
}

// Whole seconds, then at most six digits of a second; a time before the epoch starts with '-'.
bool WallClock::parse(const std::string& text, TimePoint& out) {
  size_t dot = text.find('.');
  std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  long long seconds = 0, part = 0;
  if (!parseWhole(whole, seconds) || fraction.size() > 6) return false;
  // from_chars takes a minus sign itself, so without this test "1.-5" would pass.
  if (!fraction.empty() && (fraction[0] == '-' || fraction[0] == '+' || !parseWhole(fraction, part))) return false;
  for (size_t i = fraction.size(); i < 6; ++i) part *= 10;
  constexpr long long kLimit = 1'000'000'000'000LL;  // some 31 700 years either way
  if (seconds > kLimit || seconds < -kLimit) return false;
  // The sign comes from the text, since "-0" parses to plain 0: "-0.5" gives 0 - 500000
  // microseconds.
  long long micros = seconds * 1'000'000 + (whole.starts_with('-') ? -part : part);
  out = TimePoint(std::chrono::duration_cast<std::chrono::system_clock::duration>(Micros(micros)));
  return true;
}

}  // namespace dl
