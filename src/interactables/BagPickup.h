#pragma once
// A bag lying about the map; using it collects it.
#include <string>

#include "platform/Component.h"

class BagPickup : public dl::Component {
 public:
  std::string itemName;

  void PickUpItem();
};
