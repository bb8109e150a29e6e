#pragma once
// A car door opened and closed by its animator's "open" and "close" flags; the
// state changes only when the animation reports its end. The driving-seat door
// boards the car once it has opened.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"

class CarDoors : public dl::Component {
 public:
  std::string itemName;
  std::vector<const dl::AudioClip*> doorSounds;
  // Closed from the outset, not only once started: a door switched on by the use
  // that fits its panel hears that same use before its first start.
  bool isGateOpen = false, isGateClose = true;
  bool isDrivingSeatDoor = false;

  void start() override;

  void PickUpItem();
  void AnimationCompleteEvent();
  void AnimComplete();

 private:
  void FinishSwing(bool mayBoard);
  void PlayDoorSound(size_t index);
};
