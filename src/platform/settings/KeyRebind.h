#pragma once
// One key row of the settings panel. A click on the row (its button calls Listen)
// waits for a key: the next key pressed takes over the work of the row's scene key,
// Escape keeps the key it had, and a key the window keeps for itself is refused.
// A row whose key another row also has shows its conflict mark, and the panel
// says which (SettingsPanel).
//
//   { "type": "KeyRebind", "key": "Tab", "label": "Store",
//     "keyText": "/SettingsCanvas/.../StoreKey/Key", "conflictMark": "/SettingsCanvas/.../StoreKey/Clash" }
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

namespace dl {

class KeyRebind : public Component {
 public:
  /// The scene's key of the bindings the row moves.
  std::string key;
  /// What those bindings do, as the panel names them.
  std::string label;
  Ref<Text> keyText;
  Ref<Object> conflictMark;

  /// The next key pressed becomes this row's key.
  void Listen();
  bool listening() const;
  /// The other rows whose key is this row's key now.
  std::vector<KeyRebind*> conflicts() const;

  /// A key pressed while a row listens is that row's: true when one took it.
  static bool takeKey(const std::string& pressed);
  /// The row waiting for a key, or null.
  static KeyRebind* waiting();
  /// What the last key refused was, until the next key is taken; empty when none was.
  static const std::string& refusal();
  /// Every row of the loaded scenes, in scene order.
  static std::vector<KeyRebind*> all();

  void update() override;
  void onDisable() override;
};

}  // namespace dl
