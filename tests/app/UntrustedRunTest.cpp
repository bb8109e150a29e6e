// The game run on a script from outside (a replay a tester sent): it keeps to the
// folders it is given, and a recording it cannot write is an error, not a success.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets an empty folder named after the process id, holding the script, both output files
// and a home. Every call to run() overwrites run.scn, out and err, so a message has to be read
// before the next run.
class UntrustedRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dustline-untrusted-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game headless on `script` with a home of its own; the exit status.
  int run(const std::string& script, const std::string& options = "") {
    std::ofstream(dir / "run.scn") << script;
    // The two XDG variables are set but empty, which the XDG convention treats as unset, so a
    // default data folder would fall under the test's HOME and not the real one. With && the game
    // does not start if cd fails.
    const std::string command = "cd " + dir.string() + " && HOME=" + (dir / "home").string() +
                                " XDG_DATA_HOME= XDG_CACHE_HOME= " + DUSTLINE_BINARY + " --headless --scenario " +
                                (dir / "run.scn").string() + " " + options + " >" + (dir / "out").string() + " 2>" +
                                (dir / "err").string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code: an exit with 2 has to be unpacked
    // before it compares equal to 2. An abnormal end gives -1, which no exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
};

TEST_F(UntrustedRunTest, AScriptWithoutADataFolderPlaysInMemoryAndLeavesTheSavesAlone) {
  // This is where the store would land by default with the HOME that run() sets.
  const fs::path saves = dir / "home" / ".local/share/dustline";
  ASSERT_EQ(run("store-set int cash 1\nexpect-store int cash 1\n"), 0) << readText(dir / "out");
  EXPECT_FALSE(fs::exists(saves / "progress.db")) << "a script without --data-dir wrote the player's store";

  ASSERT_EQ(run("store-set int cash 7\n", "--data-dir " + (dir / "data").string()), 0) << readText(dir / "out");
  // A second process finds the 7, so the value went through the disk and not through memory.
  EXPECT_EQ(run("expect-store int cash 7\n", "--data-dir " + (dir / "data").string()), 0) << readText(dir / "out");
}

TEST_F(UntrustedRunTest, ARecordingIsPutInPlaceOnlyWhenWhole) {
  ASSERT_EQ(run("frames 3\n", "--record " + (dir / "run-record.scn").string()), 0) << readText(dir / "err");
  EXPECT_NE(readText(dir / "run-record.scn").find("# end of the recording"), std::string::npos);
  // The .part file is gone once the run ends, leaving just the finished name.
  EXPECT_FALSE(fs::exists(dir / "run-record.scn.part"));
}

TEST_F(UntrustedRunTest, ARecordingThatCannotBeWrittenFailsTheRunWithAMessage) {
  // On Linux /dev/full opens normally but fails writes with "no space left", so the error arises
  // while writing and not on opening.
  EXPECT_NE(run("frames 3\n", "--record /dev/full"), 0);
  EXPECT_NE(readText(dir / "err").find("Cannot record: cannot write /dev/full"), std::string::npos)
      << readText(dir / "err");
}

TEST_F(UntrustedRunTest, AScreenshotWithoutAWindowIsRefused) {
  EXPECT_EQ(run("frames 1\n", "--screenshot " + (dir / "shot.png").string()), 2);
  EXPECT_NE(readText(dir / "err").find("--screenshot needs a window"), std::string::npos) << readText(dir / "err");
}

}  // namespace
