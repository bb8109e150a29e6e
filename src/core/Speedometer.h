#pragma once
// The speed readout of the HUD: the car's speed in km/h while it is driven,
// nothing while the player is on foot.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class Speedometer : public dl::Component {
 public:
  dl::Ref<dl::Object> car;

  void update() override;
  /// What the readout says at a speed in metres per second, either way of travel.
  static std::string Reading(float metresPerSecond);
};
