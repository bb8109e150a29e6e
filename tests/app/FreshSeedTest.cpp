// Runs without --seed draw their own seed: two runs play different sequences, the log
// and the recording keep the seed, and the recording replays headless to the same state.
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

class FreshSeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dustline-seed-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "play.scn") << "store-clear\nscene 1\nwait 2\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays the script without --seed, recording it; returns the log it printed.
  std::string play(const std::string& name) {
    std::string command = std::string(DUSTLINE_BINARY) + " --headless --memory-store --log --scenario " +
                          (dir_ / "play.scn").string() + " --record " + (dir_ / (name + ".scn")).string() +
                          " >/dev/null 2>" + (dir_ / (name + ".log")).string();
    EXPECT_EQ(std::system(command.c_str()), 0) << readText(dir_ / (name + ".log"));
    return readText(dir_ / (name + ".log"));
  }

  // The digits right after the first `prefix`, or "" when there are none.
  static std::string seedOf(const std::string& text, const std::string& prefix) {
    std::size_t at = text.find(prefix);
    if (at == std::string::npos) return "";
    at += prefix.size();
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return text.substr(at, end - at);
  }

  fs::path dir_;
};

TEST_F(FreshSeedTest, TwoRunsDrawDifferentSeedsAndARecordingReplaysItsOwn) {
  std::string first = seedOf(play("first"), "Seed: "), second = seedOf(play("second"), "Seed: ");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  std::string recording = readText(dir_ / "first.scn");
  EXPECT_EQ(seedOf(recording, "\nseed "), first) << "the recording starts from the run's seed";
  EXPECT_NE(recording.substr(recording.find("expect-position")),
            readText(dir_ / "second.scn").substr(readText(dir_ / "second.scn").find("expect-position")))
      << "the animals stand elsewhere in a run with another seed";

  std::string replay = std::string(DUSTLINE_BINARY) + " --headless --scenario " + (dir_ / "first.scn").string() +
                       " >" + (dir_ / "replay.out").string() + " 2>&1";
  EXPECT_EQ(std::system(replay.c_str()), 0) << readText(dir_ / "replay.out");
}

}  // namespace
