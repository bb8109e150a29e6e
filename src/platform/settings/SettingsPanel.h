#pragma once
// The settings panel, a template that the main menu and the pause panel both open
// (SettingsOpener). It shows one page at a time and, on its message line, what a
// key row waits for, a key refused, or which keys clash and for what.
//
//   { "type": "SettingsPanel", "message": "/SettingsCanvas/Box/Message",
//     "pages": ["/SettingsCanvas/Box/Sound", ...], "tabs": ["/SettingsCanvas/Box/Tabs/Sound", ...] }
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dl {

class SettingsPanel : public Component {
 public:
  Ref<Text> message;
  std::vector<Ref<Object>> pages;
  /// The pages' tab buttons, in the same order: the shown page's tab takes selectedColor.
  std::vector<Ref<Image>> tabs;
  Color tabColor{0.25f, 0.3f, 0.38f, 1};
  Color selectedColor{0.2f, 0.45f, 0.8f, 1};

  void ShowPage(int index);
  /// Every key back to the scene's own.
  void ResetKeys();
  /// Every setting back to its default; the saved progress stays.
  void ResetAll();
  /// Closes the panel: the template's copy goes.
  void Close();
  /// What the message line says now.
  static std::string messageText();

  void start() override;
  void update() override;
};

}  // namespace dl
