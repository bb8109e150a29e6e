#pragma once
// A cash note lying about the map, worth 50.
#include <string>

#include "platform/Component.h"

class CashPickup : public dl::Component {
 public:
  static constexpr int kWorth = 50;

  std::string itemName;

  void PickUpItem();
};
