/*
 * Checks how the game finds its assets folder from the path of its own program, both installed and
 * in a build tree. The fixture's tests build a small tree under the temp directory, named with the
 * process id so that two runs at once stay apart, and remove it afterwards. The last test asks for
 * the real default folder instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/DataDir.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

class InstallTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("dustline-install-" + std::to_string(getpid()));
    fs::create_directories(root_ / "games");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(InstallTree, AnInstalledGameReadsTheAssetsUnderShareGames) {
  fs::create_directories(root_ / "share/games/dustline/assets/scenes");
  EXPECT_EQ(installedAssetsDir(root_ / "games/dustline"), root_ / "share/games/dustline/assets");
}

TEST_F(InstallTree, AFolderWithoutScenesIsNoInstall) {
  // The assets folder exists but holds no scenes folder, which is what marks an install, so the
  // answer is an empty path.
  fs::create_directories(root_ / "share/games/dustline/assets");
  EXPECT_TRUE(installedAssetsDir(root_ / "games/dustline").empty());
  EXPECT_TRUE(installedAssetsDir("dustline").empty());
}

TEST_F(InstallTree, ABuildTreeGameReadsTheAssetsLinkBesideItsFolder) {
  EXPECT_TRUE(buildTreeAssetsDir(root_ / "games/dustline").empty());
  fs::create_directories(root_ / "assets/scenes");
  EXPECT_EQ(buildTreeAssetsDir(root_ / "games/dustline"), root_ / "assets");
}

TEST(AssetsDirTest, ABuildTreeGameReadsTheSourceAssetsThroughTheBuildsLink) {
  EXPECT_EQ(fs::canonical(defaultAssetsDir()), fs::canonical(DUSTLINE_ASSETS_DIR));
}

}  // namespace
}  // namespace dl
