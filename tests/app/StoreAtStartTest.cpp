// The game started on a damaged progress file: the trouble reaches the terminal
// without --log, the log file under the data folder and the first screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Iterators rather than >> keep spaces and newlines. A file that cannot be opened gives an empty
// string, so the searches below then simply find nothing.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoreAtStartTest, ADamagedStoreIsToldOnTheTerminalInTheLogFileAndOnTheMenu) {
  const fs::path dir = fs::temp_directory_path() / ("dustline-start-test-" + std::to_string(getpid()));
  // A process id can come round again, so whatever an earlier run left under this name goes first.
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
  // game starts.
  std::ofstream(dir / "data" / "progress.db") << "not a database";
  std::ofstream(dir / "menu.scn") << "scene 0\nexpect-active /NoticeCanvas/AlertView true\n";
  // The two output streams go to separate files because the checks below concern stderr alone.
  const std::string command = std::string(DUSTLINE_BINARY) + " --headless --scenario " +
                              (dir / "menu.scn").string() + " --data-dir " + (dir / "data").string() + " >" +
                              (dir / "out").string() + " 2>" + (dir / "err").string();
  // The menu part is checked inside the game by expect-active in menu.scn, so the exit status
  // carries its result.
  ASSERT_EQ(std::system(command.c_str()), 0) << readText(dir / "out");

  const std::string err = readText(dir / "err");
  EXPECT_NE(err.find("warning: Progress store " + (dir / "data" / "progress.db").string() + " is damaged"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("Start Called"), std::string::npos) << "information stays off the terminal without --log";
  const std::string log = readText(dir / "data" / "dustline.log");
  // The search begins at "Z warning", leaving out whatever varies at the front of the line.
  EXPECT_NE(log.find("Z warning Progress store "), std::string::npos) << log;
  fs::remove_all(dir);
}

}  // namespace
