/*
 * Runs the settings panel: it shows one page at a time and works out the message line afresh every
 * frame from the key rows and the current settings. Nothing here has to be told, therefore, when a
 * key is taken, refused or reset. The resets change the store, and the message follows from there.
 */
#include "platform/settings/SettingsPanel.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/settings/KeyRebind.h"
#include "platform/settings/Settings.h"

namespace dl {

namespace {

// Three words come out as "A, B and C", one as itself and none as empty text.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i)
    out += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
  return out;
}

// "P is for Pause and Store." for the first key that more than one row has.
std::string clashText() {
  const KeyMap& keys = Settings::current().keys;
  for (KeyRebind* row : KeyRebind::all()) {
    std::vector<KeyRebind*> others = row->conflicts();
    if (others.empty()) continue;
    std::vector<std::string> labels{row->label};
    for (KeyRebind* o : others) labels.push_back(o->label);
    return KeyMap::shown(keys.keyFor(row->key)) + " is set for both " + joined(labels) + ": choose another key for one of them.";
  }
  return "";
}

}  // namespace

// A waiting row goes before a refusal and a refusal before a clash, so the line first tells the
// player what is expected now.
std::string SettingsPanel::messageText() {
  if (KeyRebind* row = KeyRebind::waiting())
    return "Press the key for " + row->label + " (Escape keeps " + KeyMap::shown(Settings::current().keys.keyFor(row->key)) + ").";
  if (!KeyRebind::refusal().empty()) return KeyRebind::refusal();
  return clashText();
}

void SettingsPanel::start() { ShowPage(0); }

void SettingsPanel::update() {
  std::string text = messageText();
  if (message && message->text != text) message->text = text;
}

// An index that no page has hides them all, and one that no tab has leaves every tab in tabColor.
// Empty references are skipped but still count, which keeps pages and tabs in step.
void SettingsPanel::ShowPage(int index) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->setActive(static_cast<int>(i) == index);
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->color = static_cast<int>(i) == index ? selectedColor : tabColor;
}

// The copy carries the other settings through the save unchanged.
void SettingsPanel::ResetKeys() {
  Settings changed = Settings::current();
  changed.keys = {};
  Settings::save(changed);
}

void SettingsPanel::ResetAll() { Settings::reset(Engine::current().store()); }

void SettingsPanel::Close() { Engine::current().destroy(&object()); }

DL_COMPONENT(SettingsPanel) {
  cls.field("message", &SettingsPanel::message)
      .field("pages", &SettingsPanel::pages)
      .field("tabs", &SettingsPanel::tabs)
      .field("tabColor", &SettingsPanel::tabColor)
      .field("selectedColor", &SettingsPanel::selectedColor)
      .op("ShowPage", &SettingsPanel::ShowPage)
      .op("ResetKeys", &SettingsPanel::ResetKeys)
      .op("ResetAll", &SettingsPanel::ResetAll)
      .op("Close", &SettingsPanel::Close);
}

}  // namespace dl
