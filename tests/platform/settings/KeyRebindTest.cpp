/*
 * Drives the settings panel's key rows by simulated key presses and checks what the player sees
 * and what is kept. A row is told to listen, the next key press goes to it, and the new key lands
 * in the current settings and the store. Key bindings, hints and the help then go by that map,
 * while scenes keep naming the key they were written with. Texts are refreshed on a frame, so the
 * tests run one before reading them.
 */
#include "platform/settings/KeyRebind.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/Store.h"
#include "platform/settings/KeyHint.h"
#include "platform/settings/Settings.h"
#include "platform/settings/SettingsPanel.h"
#include "platform/ui/ProbeReceiver.h"
#include "platform/window/KeyBinding.h"
#include "platform/window/Overlays.h"

namespace dl::test {
namespace {

// Tab is bound to the Tap operation on Game, so a recorded "Game:Tap" shows that the binding
// fired. The two rows give the panel something to clash over, and their Clash marks start
// inactive. Doubled braces in the hint stand for literal ones, as {Tab} is replaced by a key's
// name.
constexpr const char* kPanel = R"({"objects": [
  {"name": "Game", "components": [{"type": "ProbeReceiver"}]},
  {"name": "StoreKey", "components": [{"type": "KeyBinding", "key": "Tab", "label": "Store",
    "onPress": [{"target": "/Game", "operation": "Tap"}]}]},
  {"name": "Hint", "components": [{"type": "Text"}, {"type": "KeyHint", "hint": "Press {Tab} for the store, {{not a key}}."}]},
  {"name": "Settings", "components": [{"type": "Canvas"}, {"type": "SettingsPanel", "message": "/Settings/Message"}],
   "children": [
    {"name": "Message", "components": [{"type": "Text"}]},
    {"name": "Store", "components": [{"type": "KeyRebind", "key": "Tab", "label": "Store",
      "keyText": "/Settings/Store/Key", "conflictMark": "/Settings/Store/Clash"}],
     "children": [{"name": "Key", "components": [{"type": "Text"}]}, {"name": "Clash", "active": false}]},
    {"name": "Pause", "components": [{"type": "KeyRebind", "key": "P", "label": "Pause",
      "keyText": "/Settings/Pause/Key", "conflictMark": "/Settings/Pause/Clash"}],
     "children": [{"name": "Key", "components": [{"type": "Text"}]}, {"name": "Clash", "active": false}]}]}]})";

class KeyRebindTest : public EngineTest {
 protected:
  // The base set-up must come first, and the single frame lets the hint and the rows fill in their
  // texts before a test reads them.
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kPanel);
    runFrames(1);
  }
  // Listen has to come before the press, or the key would go to the scene's bindings instead of
  // the row. The frame afterwards brings marks, messages and hints up to date.
  void rebind(const std::string& row, const std::string& key) {
    component<KeyRebind>("/Settings/" + row)->Listen();
    KeyBinding::press(key);
    runFrames(1);
  }
  std::string text(const std::string& path) { return component<Text>(path)->text; }
};

TEST_F(KeyRebindTest, TheNextKeyPressedTakesOverTheBindingAndIsKept) {
  component<KeyRebind>("/Settings/Store")->Listen();
  runFrames(1);
  EXPECT_EQ(text("/Settings/Store/Key"), "Press a key");
  EXPECT_EQ(text("/Settings/Message"), "Press the key for Store (Escape keeps Tab).");
  EXPECT_TRUE(recordedCalls().empty()) << "nothing but the row sees the key it waits for";
  KeyBinding::press("B");
  runFrames(1);
  EXPECT_TRUE(recordedCalls().empty());
  EXPECT_EQ(text("/Settings/Store/Key"), "B");
  // The map is stored from the scene's key, in lower case, to the player's key.
  EXPECT_EQ(engine().store().getString("dl.settings.keys"), R"({"tab":"B"})");
  // Tab no longer triggers the binding and a lower-case "b" matches "B", so these two presses
  // record exactly one call.
  KeyBinding::press("Tab");
  KeyBinding::press("b");
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"}));
  KeyBinding::pressAs("Tab");  // a pad's button means what the scene's key means
  EXPECT_EQ(recordedCalls().size(), 2u);
}

TEST_F(KeyRebindTest, TwoRowsWithOneKeyAreBothMarkedAndThePanelSaysWhich) {
  // Store still has its own Tab, so both rows now hold the same key. Moving Pause on to O must
  // clear both marks and the message, not just those of the row that changed.
  rebind("Pause", "Tab");
  EXPECT_TRUE(find("/Settings/Store/Clash")->activeSelf());
  EXPECT_TRUE(find("/Settings/Pause/Clash")->activeSelf());
  EXPECT_EQ(text("/Settings/Message"), "Tab is set for both Store and Pause: choose another key for one of them.");
  rebind("Pause", "O");
  EXPECT_FALSE(find("/Settings/Store/Clash")->activeSelf());
  EXPECT_FALSE(find("/Settings/Pause/Clash")->activeSelf());
  EXPECT_EQ(text("/Settings/Message"), "");
}

TEST_F(KeyRebindTest, EscapeKeepsTheKeyAndAKeyOfTheWindowsIsRefused) {
  // Escape ends the wait without becoming the key, whereas F1 is turned down with a message; in
  // both cases Tab stays in place.
  rebind("Store", "Escape");
  EXPECT_EQ(Settings::current().keys.keyFor("Tab"), "Tab");
  EXPECT_EQ(text("/Settings/Store/Key"), "Tab");
  rebind("Store", "F1");
  EXPECT_EQ(Settings::current().keys.keyFor("Tab"), "Tab");
  EXPECT_EQ(text("/Settings/Message"), "F1 stays with the game: choose another key for Store.");
  component<SettingsPanel>("/Settings")->ResetKeys();
}

// Put together once and kept while nothing it depends on changes; a new hint, or
// a text written over by something else, brings it back at the next frame.
TEST_F(KeyRebindTest, AHintFollowsItsOwnTextAndAnOverwrittenText) {
  component<KeyHint>("/Hint")->hint = "{Tab} opens the store";
  runFrames(1);
  EXPECT_EQ(text("/Hint"), "Tab opens the store");
  component<Text>("/Hint")->text = "something else";
  runFrames(1);
  EXPECT_EQ(text("/Hint"), "Tab opens the store");
  rebind("Store", "B");
  EXPECT_EQ(text("/Hint"), "B opens the store");
  // The layout's name for a key is one more thing the finished hint depends on: the binding is
  // still B, yet the shown text must change.
  KeyMap::setLayoutNames([](const std::string& key) { return key == "B" ? "b-place" : key; });
  runFrames(1);
  EXPECT_EQ(text("/Hint"), "b-place opens the store");
  // The naming function is set on the class, not on an object, so it is taken out again to keep it
  // from reaching later tests.
  KeyMap::setLayoutNames({});
}

TEST_F(KeyRebindTest, HintsAndTheHelpNameTheKeyAsThePlayerHasIt) {
  EXPECT_EQ(text("/Hint"), "Press Tab for the store, {not a key}.");
  rebind("Store", "B");
  EXPECT_EQ(text("/Hint"), "Press B for the store, {not a key}.");
  HelpPanel help;
  // The scene names Tab, but the row expected below says B: the help puts the scene's key through
  // the player's map.
  help.listBindingsOf({assets.root() / "scenes" / "main.json"});
  std::vector<HelpPanel::Row> rows = help.keyRows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), HelpPanel::Row{"B", "Store"}), rows.end());
  Settings changed = Settings::current();
  changed.keys.rebind("W", "I");
  Settings::save(changed);
  // The scene is not listed again, so keyRows must look up the keys at each call. With W moved to
  // I, the walking row reads "I A S D".
  rows = help.keyRows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), HelpPanel::Row{"I A S D", "walk (the arrows too)"}), rows.end());
}

// Escape always closes the panel on top; a scene that also pauses with it has one row
// for both, not two rows for one key.
TEST_F(KeyRebindTest, TheHelpNamesEscapeOnce) {
  auto escapeRows = [](const HelpPanel& help) {
    std::vector<std::string> what;
    for (const HelpPanel::Row& r : help.keyRows())
      if (r.key == "Escape") what.push_back(r.what);
    return what;
  };
  HelpPanel help;
  help.listBindingsOf({assets.root() / "scenes" / "main.json"});
  EXPECT_EQ(escapeRows(help), std::vector<std::string>{"close the panel on top"});
  // This scene binds Escape itself, and its label must take the place of the built-in row instead
  // of adding a second one.
  const auto pausing = assets.write("scenes/pausing.json", R"({"objects": [{"name": "EscapeKey", "components": [
    {"type": "KeyBinding", "key": "Escape", "label": "close the panel on top; with none open, pause"}]}]})");
  help.listBindingsOf({pausing});
  EXPECT_EQ(escapeRows(help), std::vector<std::string>{"close the panel on top; with none open, pause"});
}

TEST_F(KeyRebindTest, ClosingThePanelStopsTheWait) {
  component<KeyRebind>("/Settings/Store")->Listen();
  // Deactivating the panel has to drop the pending wait. Otherwise the B pressed next would become
  // the key for Store, and the final Tab would no longer reach the game.
  find("/Settings")->setActive(false);
  KeyBinding::press("B");
  EXPECT_EQ(recordedCalls(), std::vector<std::string>{}) << "B does nothing in this scene";
  EXPECT_EQ(Settings::current().keys.keyFor("Tab"), "Tab");
  KeyBinding::press("Tab");
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Game:Tap"}));
}

}  // namespace
}  // namespace dl::test
