#pragma once
// Makes a panel go away by itself: each time it is shown it fades in twenty steps
// over 10 s and then hides itself.
#include "platform/Component.h"
#include "platform/Routine.h"

class InstructionText : public dl::Component {
 public:
  static constexpr float kStepSeconds = 0.5f;
  static constexpr float kStepAlpha = 0.05f;

  void onEnable() override;
  dl::Routine HideInstruction();
};
