#pragma once
// A one-line text entry. Typing stops at characterLimit (0: no limit); ending the
// edit calls the onEndEdit bindings, passing the text to those that give no
// argument of their own. Pressable under the same rules as a button.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/Binding.h"

namespace dl {

class InputField : public Component {
 public:
  std::string text;
  int characterLimit = 0;
  bool interactable = true;
  std::vector<Binding> onEndEdit;

  /// Replaces the text, cut to the limit.
  void setText(std::string value);
  /// Adds typed characters at the end, as far as the limit allows; ignored when not editable.
  void type(const std::string& typed);
  /// The player has finished editing (confirm key or focus lost).
  void endEdit();
  bool isEditable() const;
};

}  // namespace dl
