/*
 * Sends each log line to memory, to stderr and to a file, according to its level and what is
 * switched on. The public calls all work on one shared Sink, and the level-named ones funnel into
 * write(level, line), which stamps the time for the file only. Opening a file first closes the
 * current one and shifts the older files along.
 */
#include "platform/Log.h"

#include "platform/DataDir.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <system_error>

namespace dl {

namespace fs = std::filesystem;

namespace {

struct Sink {
  std::vector<std::string> lines;
  std::vector<LogLevel> levels;
  size_t dropped = 0;
  bool echo = false;
  std::ofstream file;
};

// Built on first use, so logging also works while other static objects are still being
// constructed.
Sink& sink() {
  static Sink s;
  return s;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "info";
  }
}

fs::path numbered(const fs::path& file, int n) {
  return n == 0 ? file : fs::path(file.string() + "." + std::to_string(n));
}

// The oldest kept run's file goes; every other moves one number up.
void moveOlderRunsAlong(const fs::path& file) {
  std::error_code ec;
  fs::remove(numbered(file, Log::kLogFilesKept - 1), ec);
  // Goes from the oldest down so each target name is already free: with five files kept, .4 is
  // removed, then .3 becomes .4, and so on until the bare name becomes .1. The other direction
  // would overwrite files not yet moved.
  for (int n = Log::kLogFilesKept - 2; n >= 0; --n) {
    if (fs::exists(numbered(file, n), ec)) fs::rename(numbered(file, n), numbered(file, n + 1), ec);
  }
}

}  // namespace

// 2026-12-24T23:14:34.123Z: sorts as text, and reads the same on every machine.
std::string Log::utcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
  return text;
}

void Log::write(std::string_view line) { write(LogLevel::Info, line); }
void Log::warning(std::string_view line) { write(LogLevel::Warning, line); }
void Log::error(std::string_view line) { write(LogLevel::Error, line); }

void Log::write(LogLevel level, std::string_view line) {
  Sink& s = sink();
  // Trimming half at once spares moving the whole vector for each new line. At 20000 lines the
  // oldest 10000 go, dropped grows by 10000, and the new line makes 10001. Both vectors are cut
  // alike, because lines[i] and levels[i] describe the same line.
  if (s.lines.size() >= kMemoryLines) {
    auto half = static_cast<long>(kMemoryLines / 2);
    s.lines.erase(s.lines.begin(), s.lines.begin() + half);
    s.levels.erase(s.levels.begin(), s.levels.begin() + half);
    s.dropped += kMemoryLines / 2;
  }
  s.lines.emplace_back(line);
  s.levels.push_back(level);
  if (level != LogLevel::Info) {
    std::cerr << levelName(level) << ": " << line << '\n';
  } else if (s.echo) {
    std::cerr << line << '\n';
  }
  // Flushed line by line, so a crash keeps everything written before it.
  if (s.file.is_open()) s.file << Log::utcNow() << ' ' << levelName(level) << ' ' << line << std::endl;
}

const std::vector<std::string>& Log::lines() { return sink().lines; }
const std::vector<LogLevel>& Log::levels() { return sink().levels; }

size_t Log::dropped() { return sink().dropped; }

void Log::clear() {
  sink().lines.clear();
  sink().levels.clear();
  sink().dropped = 0;
}

void Log::setEcho(bool echo) { sink().echo = echo; }

bool Log::openFile(const fs::path& file) {
  // A second call in the same run therefore treats the first call's file as an older run's.
  closeFile();
  std::error_code ec;
  if (file.has_parent_path()) makePrivateFolders(file.parent_path(), ec);
  moveOlderRunsAlong(file);
  sink().file.open(file, std::ios::out | std::ios::trunc);
  if (sink().file.is_open()) return true;
  warning("Cannot write the log file " + file.string() + ": " + std::generic_category().message(errno));
  return false;
}

void Log::closeFile() {
  if (sink().file.is_open()) sink().file.close();
  sink().file.clear();
}

}  // namespace dl
