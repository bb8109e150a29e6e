#pragma once
// Once a second, checks whether the player is getting nearer to the direction
// point of the road section placed last; while they drive away from it, "Wrong
// Way!" shows on the hint line, 3 s behind the check that saw it.
#include "platform/Component.h"

class References;

class WrongTurnAlert : public dl::Component {
 public:
  static constexpr float kCheckPeriod = 1;
  static constexpr float kWarningDelay = 3;

  float dist = 0;
  bool isWrongWay = false;

  void start() override;

  void CheckDirection();
  void ShowTxt();

 private:
  void HideWarning(References& r);
};
