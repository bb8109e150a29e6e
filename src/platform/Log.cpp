/*
 * Collects log lines in one process-wide list, created on first use.
 */
#include "platform/Log.h"

#include <iostream>

namespace dl {

namespace {
struct Sink {
  std::vector<std::string> lines;
  bool echo = false;
};
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

void Log::write(std::string_view line) {
  sink().lines.emplace_back(line);
  if (sink().echo) std::cerr << line << '\n';
}

// The reference is to the live list, so later writes and clear() show through it.
const std::vector<std::string>& Log::lines() { return sink().lines; }
void Log::clear() { sink().lines.clear(); }
void Log::setEcho(bool echo) { sink().echo = echo; }

}  // namespace dl
