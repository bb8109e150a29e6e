#pragma once
// A car door opened and closed by its animator's "open" and "close" flags; the
// state changes only when the animation reports its end. The driving-seat door
// boards the car once it has opened. A door switched off (its panel not fitted yet)
// does not swing, nor does it swing on the use that fits its panel and switches it
// on: a fitted door stays shut until it is used.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"

class CarDoors : public dl::Component {
 public:
  std::string itemName;
  std::vector<const dl::AudioClip*> doorSounds;
  // Closed from the outset, not only once started: a door switched on by the use
  // that fits its panel is shut before its first start.
  bool isGateOpen = false, isGateClose = true;
  bool isDrivingSeatDoor = false;

  void start() override;

  /// Its panel has just been fitted: the door is switched on and the use that fitted
  /// the panel, which reaches the door too, leaves it shut.
  void PanelFitted();

  void PickUpItem();
  void AnimationCompleteEvent();
  void AnimComplete();

 private:
  void FinishSwing(bool mayBoard);
  void PlayDoorSound(size_t index);

  uint64_t fittedInFrame_ = ~uint64_t{0};
};
