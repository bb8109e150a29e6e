/*
 * Checks how player settings are read from and written to a key-value store, stepped through in a
 * menu and put into words. Entries are read strictly: a value of the wrong type, out of range or
 * not on offer gives the default instead of an error. The key map is kept as JSON text among the
 * other entries and has rules of its own about which keys may move. The last tests use a running
 * engine, where the current settings must follow its store however that changes.
 */
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/MemoryStore.h"
#include "platform/Store.h"

namespace dl::test {
namespace {

TEST(SettingsTest, AnEmptyStoreGivesTheDefaults) {
  MemoryStore store;
  Settings s = Settings::read(store);
  EXPECT_EQ(s, Settings{});
  EXPECT_EQ(s.describe("masterVolume"), "100%");
  EXPECT_EQ(s.describe("displayMode"), "Windowed");
  EXPECT_EQ(s.describe("windowSize"), "1280 \u00d7 720");
  EXPECT_EQ(s.describe("vsync"), "On");
  EXPECT_EQ(s.describe("frameCap"), "No limit");
  EXPECT_EQ(s.describe("quality"), "Medium");
  EXPECT_EQ(s.describe("touchControls"), "Automatic");
  // An unknown name gives an empty text, not an error.
  EXPECT_EQ(s.describe("noSuchSetting"), "");
}

TEST(SettingsTest, WhatIsWrittenReadsBackAndOnlyUnderItsOwnKeys) {
  MemoryStore store;
  Settings s;
  s.masterVolume = 0.3f;
  s.mouseSensitivity = 2.5f;
  s.invertLook = true;
  s.fieldOfView = 90;
  s.displayMode = DisplayMode::Borderless;
  s.windowSize = {2560, 1440};
  s.vsync = false;
  s.frameCap = 144;
  s.quality = Quality::High;
  s.interfaceSize = 85;
  s.renderScale = 70;
  s.touchControls = TouchControls::Off;
  s.keys.rebind("Tab", "B");
  s.servicesUrl = "https://ads.example/InhouseAdsAPI/";
  s.write(store);
  // Comparing whole objects catches a field that write or read leaves out, as it would come back
  // as its default.
  EXPECT_EQ(Settings::read(store), s);
  // The stored forms are pinned because saves depend on them: a size is text with a plain x, touch
  // controls are a number and quality is a lower-case word.
  EXPECT_EQ(store.getString("dl.settings.windowSize"), "2560x1440");
  EXPECT_EQ(store.getInt("dl.settings.touchControls"), 2);
  EXPECT_EQ(store.getString("dl.settings.quality"), "high");
  for (const std::string& name : Settings::names()) EXPECT_EQ(name.find('.'), std::string::npos) << name;
}

TEST(SettingsTest, ResetPutsEverySettingBackAndLeavesTheProgress) {
  MemoryStore store;
  Settings s;
  s.masterVolume = 0.2f;
  s.displayMode = DisplayMode::FullScreen;
  s.keys.rebind("W", "Z");
  s.servicesUrl = "https://ads.example/InhouseAdsAPI/";
  s.write(store);
  store.setInt("cash", 740);
  // This entry shares the "dl." beginning but is no setting, so reset must not clear everything
  // under that beginning.
  store.setString("dl.window.helpShown", "1");
  Settings::reset(store);
  EXPECT_EQ(Settings::read(store), Settings{});
  EXPECT_EQ(store.getInt("cash"), 740);
  EXPECT_EQ(store.getString("dl.window.helpShown"), "1");
}

// One stored entry that must not be accepted, with a phrase that identifies the case when it
// fails.
struct BadValue {
  const char* what;
  std::function<void(Store&)> write;
};

class BadStoredValueTest : public ::testing::TestWithParam<BadValue> {};

// Each case starts from an empty store, so the bad entry is the only one there and a result other
// than the defaults must come from it.
TEST_P(BadStoredValueTest, ReadsAsTheDefault) {
  MemoryStore store;
  GetParam().write(store);
  EXPECT_EQ(Settings::read(store), Settings{}) << GetParam().what;
}

// Several entries are refused for their form alone: a field of view of 80 is fine as an int but
// not as a float, and "high" is a quality while "HIGH" is not. GoogleTest allows only letters,
// digits and underscores in the names of cases, so they are numbered instead of using the phrases.
INSTANTIATE_TEST_SUITE_P(
    Values, BadStoredValueTest,
    ::testing::Values(
        BadValue{"volume above 1", [](Store& s) { s.setFloat("dl.settings.masterVolume", 1.5f); }},
        BadValue{"volume below 0", [](Store& s) { s.setFloat("dl.settings.effectsVolume", -0.1f); }},
        BadValue{"volume as text", [](Store& s) { s.setString("dl.settings.musicVolume", "loud"); }},
        BadValue{"volume as an int", [](Store& s) { s.setInt("dl.settings.musicVolume", 0); }},
        BadValue{"sensitivity of 0", [](Store& s) { s.setFloat("dl.settings.mouseSensitivity", 0); }},
        BadValue{"invert of 2", [](Store& s) { s.setInt("dl.settings.invertLook", 2); }},
        BadValue{"field of view of 170", [](Store& s) { s.setInt("dl.settings.fieldOfView", 170); }},
        BadValue{"field of view as a float", [](Store& s) { s.setFloat("dl.settings.fieldOfView", 80); }},
        BadValue{"an unknown screen", [](Store& s) { s.setString("dl.settings.displayMode", "huge"); }},
        BadValue{"a size not offered", [](Store& s) { s.setString("dl.settings.windowSize", "123x45"); }},
        BadValue{"a frame cap not offered", [](Store& s) { s.setInt("dl.settings.frameCap", 7); }},
        BadValue{"quality in capitals", [](Store& s) { s.setString("dl.settings.quality", "HIGH"); }},
        BadValue{"interface at 300%", [](Store& s) { s.setInt("dl.settings.interfaceSize", 300); }},
        BadValue{"the world at 30% of the window", [](Store& s) { s.setInt("dl.settings.renderScale", 30); }},
        BadValue{"touch controls of 3", [](Store& s) { s.setInt("dl.settings.touchControls", 3); }},
        BadValue{"keys that are not JSON", [](Store& s) { s.setString("dl.settings.keys", "{tab: B"); }},
        BadValue{"keys as a list", [](Store& s) { s.setString("dl.settings.keys", "[\"B\"]"); }},
        BadValue{"a key given to Escape", [](Store& s) { s.setString("dl.settings.keys", R"({"tab": "Escape"})"); }},
        BadValue{"a key that is no name", [](Store& s) { s.setString("dl.settings.keys", R"({"tab": 3, "p": ""})"); }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SettingsTest, NumbersStopAtTheirEndsAndChoicesGoRound) {
  Settings s;
  // The volume is already full, so these steps change nothing and must not pile up: a single step
  // back gives 90%.
  for (int i = 0; i < 3; ++i) s.step("masterVolume", 1);
  EXPECT_EQ(s.describe("masterVolume"), "100%");
  s.step("masterVolume", -1);
  EXPECT_EQ(s.describe("masterVolume"), "90%");
  s.masterVolume = 0.57f;  // stored by hand between the steps
  s.step("masterVolume", -1);
  // A step from 57% lands on a round mark, 50%, and not on 47%.
  EXPECT_EQ(s.describe("masterVolume"), "50%");
  // Windowed is the first choice, so a step back goes round to the last, Borderless, and a step
  // forward returns.
  s.step("displayMode", -1);
  EXPECT_EQ(s.displayMode, DisplayMode::Borderless);
  s.step("displayMode", 1);
  EXPECT_EQ(s.displayMode, DisplayMode::Windowed);
  s.step("fieldOfView", 1);
  EXPECT_EQ(s.describe("fieldOfView"), "70\u00b0");
  EXPECT_FALSE(s.step("noSuchSetting", 1));
}

TEST(KeyMapTest, AKeyTakesOverItsBindingAndItsOwnKeyTakesItBack) {
  KeyMap keys;
  EXPECT_TRUE(keys.rebind("Tab", "B"));
  // Both names are compared without regard to case, and the old key stops working once another has
  // taken over.
  EXPECT_TRUE(keys.pressedFor("tab", "b"));
  EXPECT_FALSE(keys.pressedFor("Tab", "Tab"));
  // F1 cannot be given to a binding and Escape cannot be moved off its own. A refusal returns
  // false and leaves the map as it was.
  EXPECT_FALSE(keys.rebind("Tab", "F1"));
  EXPECT_FALSE(keys.rebind("Escape", "Q"));
  // Giving a binding its own key, in whatever case, removes the entry instead of storing Tab for
  // Tab, which is why the map is empty again.
  EXPECT_TRUE(keys.rebind("Tab", "TAB"));
  EXPECT_TRUE(keys.empty());
  keys.rebind("P", "O");
  EXPECT_EQ(KeyMap::fromText(keys.toText()), keys);
}

class CurrentSettingsTest : public EngineTest {};

TEST_F(CurrentSettingsTest, FollowWhatTheStoreHoldsAsSoonAsItChanges) {
  startEngine(R"({"objects": []})");
  EXPECT_EQ(Settings::current().quality, Quality::Medium);
  // This write goes past Settings altogether, so a copy held by current() has to notice changes
  // made directly in the store.
  engine().store().setString("dl.settings.quality", "low");
  EXPECT_EQ(Settings::current().quality, Quality::Low);
  Settings changed = Settings::current();
  changed.vsync = false;
  Settings::save(changed);
  EXPECT_FALSE(Settings::current().vsync);
  engine().store().clear();
  EXPECT_EQ(Settings::current(), Settings{});
  // Here the store itself is replaced, so following changes within one store object is not enough.
  engine().setStore(std::make_unique<MemoryStore>());
  engine().store().setInt("dl.settings.fieldOfView", 80);
  EXPECT_EQ(Settings::current().fieldOfView, 80);
}

}  // namespace
}  // namespace dl::test
