#pragma once
// The engine's log: plain lines, no levels, no time stamps. Every line goes to one
// sink that tests and the scenario runner read; echoing to stderr is optional.
#include <string>
#include <string_view>
#include <vector>

namespace dl {

class Log {
 public:
  static void write(std::string_view line);
  /// Every line written since the last clear().
  static const std::vector<std::string>& lines();
  static void clear();
  static void setEcho(bool echo);
};

}  // namespace dl
