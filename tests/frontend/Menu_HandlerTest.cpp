/*
 * Checks the main menu: it brings up the ad network, starts play through the loading screen and
 * passes its other buttons on to services. The fixture writes the settings, starts the menu as
 * scene 0 and runs one frame before each test. What reaches a service is read from the log, since
 * nothing is opened in a headless run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/LoadingScreenSettings.h"
#include "frontend/Menu_Handler.h"
#include "services/AdsManager.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

const char* const kMenuScene = R"({"objects": [
  {"name": "Menu", "components": [{"type": "AudioSource", "playOnAwake": false},
                                  {"type": "Menu_Handler", "loadingPanel": "/LoadingPanel"}]},
  {"name": "LoadingPanel", "active": false}]})";

class Menu_HandlerTest : public ServicesTest {
 protected:
  // The settings are in place before the engine starts, and the first frame is where the menu gets
  // to do its start-up work.
  void SetUp() override {
    ServicesTest::SetUp();
    copyGameAsset("resources/LoadingCanvas.json");
    writeSettings(R"("AdNetwork_Android_GameId": "7654321", "DeveloperPageURL": "market://dev?id=Bramble")");
    startEngine(kMenuScene);  // scene 0
    runFrames(1);
  }

  Menu_Handler* menu() { return find("/Menu")->getComponent<Menu_Handler>(); }
  long count(const std::string& line) { return std::count(Log::lines().begin(), Log::lines().end(), line); }
};

TEST_F(Menu_HandlerTest, TheMenuBringsUpTheAdNetworkOncePerRunHoweverOftenItReturns) {
  EXPECT_EQ(count("LocalAdNetwork: initialising game 7654321"), 1);
  // A reload builds a new menu, yet the count stays at one, so the record of the initialisation
  // outlives the scene.
  engine().reloadScene();
  runFrames(2);
  EXPECT_EQ(count("LocalAdNetwork: initialising game 7654321"), 1);
  EXPECT_NE(menu()->audioSrc.get(), nullptr);
}

TEST_F(Menu_HandlerTest, PlayShowsTheLoadingPanelSoftensTheClickAndLoadsSceneOneBehindTheLoadingScreen) {
  // Starting from 2 makes sure that the 1 found below was written by PlayLevel.
  LoadingScreenSettings::sceneNumber = 2;
  menu()->PlayLevel();
  EXPECT_TRUE(find("/LoadingPanel")->activeSelf());
  EXPECT_FLOAT_EQ(menu()->audioSrc->volume, 0.5f);
  EXPECT_EQ(LoadingScreenSettings::sceneNumber, 1);
  EXPECT_NE(find("/LoadingCanvas"), nullptr);
}

TEST_F(Menu_HandlerTest, RateUsMoreGamesAndTrackingReachTheirServices) {
  menu()->RateUs();
  menu()->MoreGames();
  menu()->RequestAppTracking();
  EXPECT_TRUE(logged("Review flow requested"));
  EXPECT_TRUE(logged("UrlOpener: headless, not opening market://dev?id=Bramble"));
  EXPECT_TRUE(logged("Tracking consent: nothing to ask on this platform"));
}

}  // namespace
}  // namespace dl::test
