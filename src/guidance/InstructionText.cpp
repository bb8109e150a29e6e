#include "guidance/InstructionText.h"

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/ui/CanvasGroup.h"

void InstructionText::onEnable() { startRoutine(HideInstruction()); }

// Until the first step the group keeps whatever opacity the last fade left it.
dl::Routine InstructionText::HideInstruction() {
  float alpha = 1.0f;
  while (alpha >= 0) {
    co_await dl::WaitSeconds{kStepSeconds};
    if (auto* group = object().getComponent<dl::CanvasGroup>()) group->alpha = alpha;
    alpha -= kStepAlpha;
  }
  object().setActive(false);
}

DL_COMPONENT(InstructionText) {}
