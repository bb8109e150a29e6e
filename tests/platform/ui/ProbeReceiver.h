#pragma once
// A component whose operations record their calls as "<object>:<operation>" or
// "<object>:<operation>(<argument>)", for button bindings and animation events.
#include <string>

#include "platform/Component.h"

namespace dl::test {

class ProbeReceiver : public Component {
 public:
  void Tap();
  void TakeNumber(int n);
  void TakeText(std::string s);
  void Deactivate();
};

}  // namespace dl::test
