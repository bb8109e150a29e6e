#pragma once
// A keyboard shortcut held in scene data, so the engine maps keys to the game's
// buttons and operations without knowing their names. While its object is active
// and it is enabled, pressing `key` presses `button` as a click would (nothing
// happens while the button is not pressable) and calls the `onPress` bindings.
//
//   { "type": "KeyBinding", "key": "Tab", "label": "Store", "button": "/HUD/StoreBtn",
//     "freesPointer": true }
//   { "type": "KeyBinding", "key": "1", "label": "Knife",
//     "onPress": [ { "target": "/Game", "operation": "SelectWeapon", "argument": 1 } ] }
//
// Bindings under an object that is active only on foot or only in the car hold
// only there, so one key may mean different things in each. While an open overlay
// holds the controls (the pause), only the bindings inside it act; while a panel
// waits for a click (game over), a binding to a button beneath it does nothing,
// unless it is `overPanels` and every such panel can be closed (the pause over the
// store or a task's panel; never over game over).
//
// The player may give a binding's work to another key in the settings (KeyMap): then
// that key presses it and its own key no longer does.
//
// A binding may need a saved flag: while `requiredKey` does not hold 1, the key calls
// `onMissing` instead, which can say what the player lacks.
//   { "type": "KeyBinding", "key": "3", "requiredKey": "HaveShotgun", "onPress": [ ... ],
//     "onMissing": [ { "target": "/Game", "operation": "SetHelperText",
//                      "argument": "Buy the shotgun in the store" } ] }
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Button.h"

namespace dl {

class KeyBinding : public Component {
 public:
  /// As the keyboard names it: "Tab", "H", "1", "F", "Space"; compared regardless of case.
  std::string key;
  /// What the key does, for the controls help.
  std::string label;
  Ref<Button> button;
  std::vector<Binding> onPress;
  /// The player needs the pointer next (a panel opens): a captured pointer is released.
  bool freesPointer = false;
  /// Also pressed beneath panels that wait for a click, as long as each of them has a close button.
  bool overPanels = false;
  /// A saved int key that must hold 1 for the key to act; empty for none.
  std::string requiredKey;
  std::vector<Binding> onMissing;

  /// Returns whether the button was pressed or any binding called.
  bool fire();

  struct Outcome {
    int fired = 0;
    bool freesPointer = false;
  /// Also pressed beneath panels that wait for a click, as long as each of them has a close button.
  bool overPanels = false;
  };
  /// A key the player pressed: fires every active, enabled binding that key does the
  /// work of now. A key row of the settings waiting for a key takes it instead. Escape
  /// first closes the topmost open panel that has a close button, and does nothing
  /// over a panel that waits for its own buttons; only with none open do its bindings fire.
  static Outcome press(const std::string& key);
  /// Fires the bindings the scene gave `sceneKey`, whichever key the player has put in
  /// its place: a gamepad's buttons mean what the scene's keys mean.
  static Outcome pressAs(const std::string& sceneKey);
  /// The active, enabled bindings in scene order; with includeInactive, every one.
  static std::vector<KeyBinding*> all(bool includeInactive = false);

 private:
  static bool escapeTakenByPanel();
  static Outcome fireWhere(const std::function<bool(const KeyBinding&)>& matches);
};

}  // namespace dl
