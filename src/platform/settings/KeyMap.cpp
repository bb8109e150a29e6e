/*
 * Holds the player's key changes as a map that lists only differences: a scene key without an
 * entry stands for itself. rebind() checks both single changes and entries read by fromText(), so
 * reserved or overlong names are kept out either way. Layout names affect only what is displayed,
 * and a shared counter tells callers when names they built earlier are stale.
 */
#include "platform/settings/KeyMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace dl {

namespace {
constexpr size_t kLongestKeyName = 32;
constexpr std::array kReserved{"Escape", "F1", "F11", "Up", "Down", "Left", "Right"};

std::function<std::string(const std::string&)>& layoutNames() {
  static std::function<std::string(const std::string&)> names;
  return names;
}

unsigned long& revision() {
  static unsigned long changes = 0;
  return changes;
}
}  // namespace

std::string KeyMap::shown(const std::string& key) { return layoutNames() ? layoutNames()(key) : key; }

void KeyMap::setLayoutNames(std::function<std::string(const std::string&)> names) {
  layoutNames() = std::move(names);
  layoutChanged();
}

void KeyMap::layoutChanged() { ++revision(); }

unsigned long KeyMap::layoutRevision() { return revision(); }

std::string KeyMap::folded(const std::string& key) {
  std::string out = key;
  // The unsigned char parameter matters: tolower() is undefined for negative char values other
  // than EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool KeyMap::sameKey(const std::string& a, const std::string& b) { return folded(a) == folded(b); }

bool KeyMap::isReserved(const std::string& key) {
  return std::any_of(kReserved.begin(), kReserved.end(), [&](const char* r) { return sameKey(key, r); });
}

std::string KeyMap::keyFor(const std::string& sceneKey) const {
  auto it = keys_.find(folded(sceneKey));
  return it == keys_.end() ? sceneKey : it->second;
}

bool KeyMap::pressedFor(const std::string& sceneKey, const std::string& pressed) const {
  return sameKey(keyFor(sceneKey), pressed);
}

bool KeyMap::rebind(const std::string& sceneKey, const std::string& key) {
  if (key.empty() || key.size() > kLongestKeyName || isReserved(key) || isReserved(sceneKey)) return false;
  // Going back to the scene's own key erases the entry: rebind("Tab", "tab") leaves nothing
  // stored, so empty() and == see no change.
  if (sameKey(sceneKey, key)) keys_.erase(folded(sceneKey));
  else keys_[folded(sceneKey)] = key;
  return true;
}

std::string KeyMap::toText() const { return nlohmann::json(keys_).dump(); }

KeyMap KeyMap::fromText(const std::string& text) {
  KeyMap map;
  // With exceptions off, malformed text parses to a discarded value, which is_object() rejects.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return map;
  for (auto& [sceneKey, key] : doc.items())
    if (key.is_string()) map.rebind(sceneKey, key.get<std::string>());
  return map;
}

}  // namespace dl
