#pragma once
// A gatherable resource: a water source (id 0) is used, a fibre plant (id 1) is cut
// with the knife, a flint stone (id 2) gives way to the fifth shotgun or hammer hit.
#include <string>

#include "platform/Component.h"

class TakeItems : public dl::Component {
 public:
  static constexpr int kWater = 0, kFiber = 1, kFlint = 2;
  static constexpr int kFlintHitsNeeded = 5;

  int id = 0;
  std::string itemName;
  int numberOfHits = 0;

  void PickUpItem();
  /// One weapon hit that landed on this resource.
  void HitItemWithTool();
  void ItemPicked();
};
