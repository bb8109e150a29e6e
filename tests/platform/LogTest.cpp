/*
 * Checks the three places a log line can go: memory, stderr and a file. Memory holds the bare text
 * with its level, stderr always gets warnings and errors, and the file adds a time and a level to
 * each line. The log is shared by the whole process, so the fixture clears it, turns the echo off
 * and closes the file around each test. Other tests cover the older files kept beside the current
 * one and the limit on lines in memory.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dl {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "2026-12-24T23:14:34.123Z " at the start of a line: a UTC time to the millisecond.
bool startsWithUtcTime(const std::string& line) {
  // A 'd' stands for one digit and any other character for itself, including the space at the end.
  // Only the shape is checked, so a month of 99 would pass.
  const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ ";
  if (line.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
    bool ok = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
    if (!ok) return false;
  }
  return true;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    Log::setEcho(false);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Closed before the folder is removed, and so that the next test does not go on writing to
    // this one's file.
    Log::closeFile();
    Log::setEcho(false);
    Log::clear();
    fs::remove_all(dir);
  }
  /// What the lines written by `write` put on stderr.
  template <class Write>
  std::string stderrOf(Write write) {
    ::testing::internal::CaptureStderr();
    // Only output made during this call is caught. Fetching the text also ends the capture, so
    // calls must not be nested.
    write();
    return ::testing::internal::GetCapturedStderr();
  }

  fs::path dir = fs::temp_directory_path() / ("dustline-log-test-" + std::to_string(getpid()));
  fs::path file = dir / "dustline.log";
};

TEST_F(LogTest, MemoryKeepsEveryLineAsWrittenWithItsLevel) {
  Log::write("----DemandNumber---2");
  Log::warning("Progress store moved aside");
  Log::error("An instance of References is needed in the scene, but there is none.");
  EXPECT_EQ(Log::lines(), (std::vector<std::string>{"----DemandNumber---2", "Progress store moved aside",
                                                     "An instance of References is needed in the scene, but there is none."}));
  EXPECT_EQ(Log::levels(), (std::vector<LogLevel>{LogLevel::Info, LogLevel::Warning, LogLevel::Error}));
  Log::clear();
  EXPECT_TRUE(Log::lines().empty());
  EXPECT_TRUE(Log::levels().empty());
}

TEST_F(LogTest, WarningsAndErrorsAlwaysReachStderrInformationOnlyWithEcho) {
  std::string quiet = stderrOf([] {
    Log::write("stopDecreaseGasolineLevel");
    Log::warning("disk is full");
    Log::error("none in the scene");
  });
  // The information line is missing, and the other two carry their level as a prefix.
  EXPECT_EQ(quiet, "warning: disk is full\nerror: none in the scene\n");
  Log::setEcho(true);
  // With the echo on, information is printed bare, without a level in front.
  EXPECT_EQ(stderrOf([] { Log::write("stopDecreaseGasolineLevel"); }), "stopDecreaseGasolineLevel\n");
}

TEST_F(LogTest, TheFileStampsEachLineWithItsTimeAndLevel) {
  ASSERT_TRUE(Log::openFile(file));
  Log::write("playerTotalCsh 200");
  // The capture is used only to keep the warning out of the test's own output, and its text is
  // dropped.
  stderrOf([] { Log::warning("moved it aside"); });
  std::string text = readText(file);  // written through at once, not at close
  std::vector<std::string> lines;
  for (size_t from = 0, to; (to = text.find('\n', from)) != std::string::npos; from = to + 1)
    lines.push_back(text.substr(from, to - from));
  // Splitting at line ends takes complete lines only, so a last line without its newline would be
  // missing from this count.
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& l : lines) EXPECT_TRUE(startsWithUtcTime(l)) << l;
  EXPECT_TRUE(lines[0].ends_with(" info playerTotalCsh 200"));
  EXPECT_TRUE(lines[1].ends_with(" warning moved it aside"));
  EXPECT_EQ(Log::lines().back(), "moved it aside") << "memory keeps the bare text";
}

TEST_F(LogTest, TheFilesOfTheLastFiveRunsAreKept) {
  // Each opening moves the older files one number up. With five kept, after seven runs the plain
  // name holds run 7, ".1" holds run 6 and ".4" holds run 3, while runs 1 and 2 are gone.
  for (int run = 1; run <= 7; ++run) {
    ASSERT_TRUE(Log::openFile(file));
    Log::write("run " + std::to_string(run));
    Log::closeFile();
  }
  EXPECT_TRUE(readText(file).ends_with("run 7\n"));
  for (int back = 1; back < Log::kLogFilesKept; ++back) {
    fs::path older = file.string() + "." + std::to_string(back);
    EXPECT_TRUE(readText(older).ends_with("run " + std::to_string(7 - back) + "\n")) << older;
  }
  EXPECT_FALSE(fs::exists(file.string() + "." + std::to_string(Log::kLogFilesKept)));
  // Counts everything in the folder, so a file left over under some other name would show up too.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), Log::kLogFilesKept);
}

TEST_F(LogTest, AFileThatCannotBeWrittenIsAWarningAndTheLinesStillFlow) {
  // A plain file used as the parent folder makes opening fail whatever rights the user has.
  std::ofstream(dir / "blocker") << "a plain file";
  std::string said = stderrOf([&] { EXPECT_FALSE(Log::openFile(dir / "blocker" / "dustline.log")); });
  EXPECT_NE(said.find("warning: Cannot write the log file"), std::string::npos) << said;
  Log::write("still here");
  EXPECT_EQ(Log::lines().back(), "still here");
}

// An hour of a line a second, and more: memory keeps the latest lines only, and
// still counts every line, so a reader's place in the log stays right.
TEST_F(LogTest, MemoryKeepsTheLatestLinesAndCountsEveryLine) {
  Log::clear();
  // More than twice the limit, so at least kMemoryLines + 5 lines have to be dropped along the
  // way.
  size_t written = Log::kMemoryLines * 2 + 5;
  for (size_t i = 0; i < written; ++i) Log::write("line " + std::to_string(i));
  EXPECT_LE(Log::lines().size(), Log::kMemoryLines);
  // Texts and levels are separate lists matched by position, so both must lose the same lines.
  EXPECT_EQ(Log::lines().size(), Log::levels().size());
  EXPECT_EQ(Log::dropped() + Log::lines().size(), written);
  // The number dropped is also the number of the oldest line still held. A reader finds line n at
  // n minus dropped().
  EXPECT_EQ(Log::lines().front(), "line " + std::to_string(Log::dropped()));
  EXPECT_EQ(Log::lines().back(), "line " + std::to_string(written - 1));
  Log::clear();
  EXPECT_EQ(Log::dropped(), 0u);
}

}  // namespace
}  // namespace dl
