#pragma once
// The keys the player has put in place of the scene's own. A binding is known by
// the key the scene gives it ("Tab", "P", "W"): every binding of that key, on foot,
// in the car or inside a panel, moves with it, and every hint that names it follows.
// The window keeps Escape, F1, F11 and the arrow keys for itself; they are never bound.
//
// Keys are places on the keyboard, named as a US keyboard names them ("W" is the key
// right of Q's place), so W A S D stay together on any layout; the player reads them
// as their own layout names them (shown(): "Z" at W's place on a French keyboard).
#include <functional>
#include <map>
#include <string>

namespace dl {

class KeyMap {
 public:
  /// The key that does now what the scene gave to `sceneKey`.
  std::string keyFor(const std::string& sceneKey) const;
  /// Whether `pressed` is the key that now does the work of `sceneKey`.
  bool pressedFor(const std::string& sceneKey, const std::string& pressed) const;
  /// Gives `sceneKey`'s work to `key`; its own key takes it back. Reserved keys are refused.
  bool rebind(const std::string& sceneKey, const std::string& key);
  bool empty() const { return keys_.empty(); }

  /// As saved: a JSON object from scene key to the player's key.
  std::string toText() const;
  /// Anything but such an object gives no changes; entries that are not key names are left out.
  static KeyMap fromText(const std::string& text);

  /// Key names compared as the keyboard names them, regardless of case.
  static bool sameKey(const std::string& a, const std::string& b);
  static bool isReserved(const std::string& key);
  /// The form in which key names compare: lower case.
  static std::string folded(const std::string& key);

  /// The name the player's keyboard layout gives the key at `key`'s place; `key` itself
  /// while no window tells the layout (headless runs, tests).
  static std::string shown(const std::string& key);
  /// The window's lookup of the layout's names; an empty function forgets it.
  static void setLayoutNames(std::function<std::string(const std::string&)> names);
  /// The keyboard layout changed under the window: the names shown() gives may differ.
  static void layoutChanged();
  /// Counts the changes of layout (and of its lookup): what was named from it before is stale.
  static unsigned long layoutRevision();

  bool operator==(const KeyMap&) const = default;

 private:
  std::map<std::string, std::string> keys_;  // folded scene key -> the player's key
};

}  // namespace dl
