#pragma once
// The first run's tutorials come before the clock: the end of the intro hands over to
// play (onDone, the controller's GameStarted) only once the last tutorial shown is
// closed, so the countdown counts play alone. A returning start shows none and
// plays at once. The help can show them all again, stacked as at the first run.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Binding.h"

class TutorialGate : public dl::Component {
 public:
  /// The tutorials, the one read first last (it lies on top).
  std::vector<dl::Ref<dl::Object>> tutorials;
  std::vector<dl::Binding> onDone;

  void update() override;

  /// The intro is over: play begins now, or when the last tutorial closes.
  void IntroEnded();
  void ShowAgain();
  bool AnyShown() const;

 private:
  bool waiting_ = false;
};
