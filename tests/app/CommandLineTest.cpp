// The game's exits as a command-line tool's: 0 for --help and --version, 2 with the
// parser's message for a usage error and for a missing display; the settings changed
// from the command line, the progress beside them left as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Exit {
  const char* arguments;
  int status;
  const char* says;  // a fragment of what it prints
};

class GameRun : public ::testing::Test {
 protected:
  static fs::path scratch() { return fs::temp_directory_path() / ("dustline-cli-test-" + std::to_string(getpid())); }
  void SetUp() override { fs::create_directories(scratch()); }
  void TearDown() override { fs::remove_all(scratch()); }

  // Runs the game with `arguments` and no display; returns its exit status and leaves its output in `out`.
  int run(const std::string& arguments) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=" + scratch().string() + " " +
                          std::string(DUSTLINE_BINARY) + " " + arguments + " >" + (scratch() / "out").string() +
                          " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(scratch() / "out");
    out.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out;
};

class CommandLineTest : public GameRun, public ::testing::WithParamInterface<Exit> {};

TEST_P(CommandLineTest, ExitsAsCommandLineToolsDo) {
  EXPECT_EQ(run(GetParam().arguments), GetParam().status) << out;
  EXPECT_NE(out.find(GetParam().says), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Exits, CommandLineTest,
    ::testing::Values(Exit{"--help", 0, "--services-url"}, Exit{"--version", 0, "dustline "},
                      Exit{"--no-such-option", 2, "--no-such-option"}, Exit{"--seed many", 2, "--seed"},
                      Exit{"--quality best", 2, "--quality"}, Exit{"--scenario /no/such/file", 2, "--scenario"},
                      Exit{"--services-url ftp://ads.example/", 2, "https://"},
                      Exit{"--memory-store", 2, "no display"}));

TEST_F(GameRun, ResetSettingsPutsTheSettingsBackAndKeepsTheProgress) {
  fs::path data = scratch() / "data";
  std::ofstream(scratch() / "change.scn") << "store-set float dl.settings.masterVolume 0.3\n"
                                             "store-set int cash 740\n";
  std::ofstream(scratch() / "check.scn") << "expect-store float dl.settings.masterVolume 1\n"
                                            "expect-store text dl.settings.servicesUrl \"https://ads.example/api/\"\n"
                                            "expect-store int cash 740\n";
  std::string store = "--headless --data-dir " + data.string();
  ASSERT_EQ(run(store + " --scenario " + (scratch() / "change.scn").string()), 0) << out;
  ASSERT_EQ(run(store + " --reset-settings --services-url https://ads.example/api/"), 0) << out;
  EXPECT_EQ(run(store + " --scenario " + (scratch() / "check.scn").string()), 0) << out;
}

}  // namespace
