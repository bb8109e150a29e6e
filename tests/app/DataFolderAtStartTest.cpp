// The game and its data folder as a player starts it: a second game on a folder
// another game holds is told so and writes nothing; a run on a memory store
// leaves no file anywhere under a fresh home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) files[entry.path().string()] = readText(entry.path());
  return files;
}

class DataFolderAtStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game headless on `script`, with `env` before it; its exit status.
  int play(const std::string& script, const std::string& flags, const std::string& env = "") {
    std::ofstream(dir / "run.scn") << script;
    const std::string command = env + " " + DUSTLINE_BINARY + " --headless --scenario " + (dir / "run.scn").string() +
                                " " + flags + " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    return std::system(command.c_str());
  }

  fs::path dir = fs::temp_directory_path() / ("dustline-folder-start-" + std::to_string(getpid()));
  fs::path data = dir / "data";
};

TEST_F(DataFolderAtStartTest, ASecondGameOnTheFolderIsToldAndWritesNothing) {
  ASSERT_EQ(play("store-set int cash 321\n", "--data-dir " + data.string()), 0) << readText(dir / "out");
  const auto before = contents(data);
  // This test holds the folder as a first game running on it would.
  const int held = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  const std::string script =
      "scene 0\nexpect-active /NoticeCanvas/AlertView true\nexpect-store int cash 321\n"
      "store-set int cash 5\nscene 1\nframes 30\n";
  EXPECT_EQ(play(script, "--data-dir " + data.string()), 0) << readText(dir / "out");
  ::close(held);
  EXPECT_NE(readText(dir / "err").find("Another game is already playing on the saved progress in " + data.string()),
            std::string::npos)
      << readText(dir / "err");
  EXPECT_TRUE(contents(data) == before) << "the second game wrote to the folder";
}

TEST_F(DataFolderAtStartTest, AMemoryStoreRunLeavesNoFileUnderAFreshHome) {
  const fs::path home = dir / "home";
  fs::create_directories(home);
  // Scene 1 with its animals builds a navigation mesh, which other runs cache.
  const std::string script = "scene 1\ncall AnimalsHandler SetAnimals 1\nframes 30\nstore-set int cash 5\n";
  const std::string env = "env -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME=" +
                          home.string();
  ASSERT_EQ(play(script, "--memory-store", env), 0) << readText(dir / "out") << readText(dir / "err");
  EXPECT_TRUE(contents(home).empty()) << contents(home).begin()->first;
}

}  // namespace
