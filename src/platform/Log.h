#pragma once
// The engine's log: one sink for every line, each at a level. The lines keep their
// text exactly as written; where they go is the sink's concern, not the caller's:
//   - memory: the latest lines, read by tests and the scenario runner (lines(), levels());
//   - stderr: warnings and errors always, information only when echo is on;
//   - a file under the data folder, when one is open: every line after its UTC
//     time and level. Opening it moves the last runs' files along, so the newest
//     kLogFilesKept runs are kept.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  /// The run's own file and the previous runs' files, newest first, together.
  static constexpr int kLogFilesKept = 5;

  /// Now in UTC as the log file stamps its lines: 2026-12-24T23:14:34.123Z.
  static std::string utcNow();

  /// An information line: what the game does.
  static void write(std::string_view line);
  /// Something went wrong and the game carries on (a value dropped, a file moved aside).
  static void warning(std::string_view line);
  /// Something the game needs is missing.
  static void error(std::string_view line);
  static void write(LogLevel level, std::string_view line);

  /// Lines the memory keeps at most: past that the older half goes, so an hour's
  /// play (a line a second from the wrong-way check) holds no more than a minute's.
  static constexpr size_t kMemoryLines = 20000;

  /// The lines written since the last clear() that memory keeps, oldest first, and
  /// the level of each.
  static const std::vector<std::string>& lines();
  static const std::vector<LogLevel>& levels();
  /// How many lines written since the last clear() memory no longer keeps: the
  /// number of the line that lines()[0] is.
  static size_t dropped();
  static void clear();
  /// Information lines reach stderr too (--log).
  static void setEcho(bool echo);

  /// Writes every later line to `file` too, keeping the files of the previous
  /// runs as file.1 (the last run) to file.4. False when the file cannot be
  /// written; a warning says why, and the lines still reach memory and stderr.
  static bool openFile(const std::filesystem::path& file);
  static void closeFile();
};

}  // namespace dl
