#pragma once
// Something the player uses to board the car directly.
#include "platform/Component.h"

class GetInCar : public dl::Component {
 public:
  void PickUpItem();
};
