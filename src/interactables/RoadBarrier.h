#pragma once
// The barrier across the start of a road section. The player lifts it with the use
// action and sets it aside, which opens the road to the car; the road puts it back
// across a section the car has left behind (the way blockers), where it can be
// lifted again.
#include <string>

#include "platform/Component.h"

class RoadBarrier : public dl::Component {
 public:
  std::string itemName = "Barrier";

  void PickUpItem();
};
