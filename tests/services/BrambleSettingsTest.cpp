/*
 * Checks how settings are read from the JSON asset: which values are taken, which fall back to a
 * default and what is logged on the way. Each test writes its assets first, then starts the engine
 * and calls Load, which returns the settings by value. The timeouts are read back through
 * httpSettings, the form in which network code gets them.
 */
#include <gtest/gtest.h>

#include "services/BrambleSettings.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

class BrambleSettingsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // While headless is on, Load lays a second asset over the first, so the tests start with it
    // off and see only what they wrote.
    UrlOpener::setHeadless(false);
  }
};

TEST_F(BrambleSettingsTest, AFreshAssetGivesTheDefaults) {
  startEngine(kEmptyScene);
  BrambleSettings s = BrambleSettings::Load();
  EXPECT_EQ(s.AdNetwork_Android_Interstitial_AdUnitId, "Interstitial_Android");
  EXPECT_EQ(s.AdNetwork_Android_Rewarded_AdUnitId, "Rewarded_Android");
  EXPECT_EQ(s.InHouse_Ad_Small_Id, 1);
  EXPECT_EQ(s.InHouse_Ad_FullScreen_Id, 2);
  EXPECT_EQ(s.Loading_Screen_Background_Sprite, nullptr);
  EXPECT_TRUE(s.Loading_Hint_Texts.empty());
  EXPECT_EQ(s.httpSettings().connectTimeout, std::chrono::seconds(15));
}

TEST_F(BrambleSettingsTest, ReadsTheAssetsValuesAndKeepsDefaultsWhereATypeIsWrong) {
  // The file holds three letters and no pixels: a sprite here needs only a file of that name, and
  // Load does not fail on its contents.
  assets.write("resources/Loading/Back.png", "png");
  writeSettings(R"("AdNetwork_Android_GameId": "1234567", "InHouse_Ad_Small_Id": "seven",
                   "Loading_Screen_Background_Sprite": "Loading/Back", "Loading_Screent_Title_Sprite": "Loading/None",
                   "Loading_Hint_Texts": ["a", "b"], "Web_Connect_Timeout_Seconds": 2.5, "Web_Transfer_Timeout_Seconds": 0)");
  startEngine(kEmptyScene);
  BrambleSettings s = BrambleSettings::Load();
  EXPECT_EQ(s.AdNetwork_Android_GameId, "1234567");
  // A string where a number belongs leaves the default of 1 in place, and the other keys are still
  // read.
  EXPECT_EQ(s.InHouse_Ad_Small_Id, 1);
  EXPECT_TRUE(logged("BrambleSettings: InHouse_Ad_Small_Id has the wrong type"));
  ASSERT_NE(s.Loading_Screen_Background_Sprite, nullptr);
  EXPECT_EQ(s.Loading_Screen_Background_Sprite->name, "Loading/Back");
  EXPECT_EQ(s.Loading_Screent_Title_Sprite, nullptr);
  EXPECT_TRUE(logged("BrambleSettings: no picture named Loading/None"));
  EXPECT_EQ(s.Loading_Hint_Texts, (std::vector<std::string>{"a", "b"}));
  // Fractions of a second survive: 2.5 s becomes 2500 ms rather than being cut to 2 s.
  EXPECT_EQ(s.httpSettings().connectTimeout, std::chrono::milliseconds(2500));
  EXPECT_GT(s.httpSettings().totalTimeout.count(), 0) << "zero would mean no limit at all";
}

TEST_F(BrambleSettingsTest, NumbersOutOfRangeAreDroppedWithAWarning) {
  // 3000000000 is above the largest 32-bit int, 2147483647, so it must be refused rather than
  // wrapped to a negative id.
  writeSettings(R"("InHouse_Ad_Small_Id": 3000000000, "InHouse_Ad_FullScreen_Id": 1e20,
                   "Web_Connect_Timeout_Seconds": 1e30, "Web_Transfer_Timeout_Seconds": 1e300)");
  startEngine(kEmptyScene);
  BrambleSettings s = BrambleSettings::Load();
  EXPECT_EQ(s.InHouse_Ad_Small_Id, 1);
  EXPECT_EQ(s.InHouse_Ad_FullScreen_Id, 2);
  EXPECT_EQ(s.httpSettings().connectTimeout, std::chrono::seconds(15));
  EXPECT_EQ(s.httpSettings().totalTimeout, std::chrono::seconds(60));
  EXPECT_TRUE(logged("BrambleSettings: InHouse_Ad_Small_Id has the wrong type"));
  // The two timeouts are turned down by different checks: 1e30 is reported as out of range, while
  // 1e300, too large even for a float, counts as a wrong type. Both fall back to their defaults,
  // 15 s and 60 s.
  EXPECT_TRUE(logged("BrambleSettings: Web_Connect_Timeout_Seconds 1e+30 is not between 0 and 86400 seconds"));
  EXPECT_TRUE(logged("BrambleSettings: Web_Transfer_Timeout_Seconds has the wrong type"));
}

TEST_F(BrambleSettingsTest, HeadlessRunsLayTheHeadlessAssetOverTheSettings) {
  writeSettings(R"("BaseURL": "https://ads.example/api/", "InHouse_Ad_Small_Id": 5)");
  assets.write("resources/BrambleSettingsHeadless.json", R"({"settings": {"BaseURL": "https://127.0.0.1:9/api/"}})");
  startEngine(kEmptyScene);
  EXPECT_EQ(BrambleSettings::Load().BaseURL, "https://ads.example/api/");
  UrlOpener::setHeadless(true);
  BrambleSettings headless = BrambleSettings::Load();
  EXPECT_EQ(headless.BaseURL, "https://127.0.0.1:9/api/");
  // The headless asset names only BaseURL, so the id still comes from the ordinary settings: the
  // overlay works key by key and does not replace the whole.
  EXPECT_EQ(headless.InHouse_Ad_Small_Id, 5);
}

}  // namespace
}  // namespace dl::test
