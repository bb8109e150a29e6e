#pragma once
// A trigger volume along the road. By `id`: 0 and 1 move a road section ahead,
// 2 marks the gas pump for the car, 3 and 4 give the player a hint (4 only once),
// -1 is gone after anything passes it once.
#include "platform/Component.h"

class PositionPointer : public dl::Component {
 public:
  static constexpr int kOnce = -1;
  static constexpr int kPump = 2, kGarageHint = 3, kBarrierHint = 4;

  int id = 0;

  void onTriggerEnter(dl::Collider& other) override;
  void onTriggerExit(dl::Collider& other) override;

 private:
  void PlayerEntered();
  void CarEntered();
  void ShowBarrierHint();
};
