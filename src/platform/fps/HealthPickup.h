#pragma once
// A usable object that gives the player hit points and disappears.
#include <string>

#include "platform/Component.h"

namespace dl {

class Object;

class HealthPickup : public Component {
 public:
  std::string itemName = "Health";  // shown on the item-name label
  float healAmount = 25;

  /// The use action's message; `user` is the player (any PlayerHealth serves without one).
  void PickUpItem(Object* user);
};

}  // namespace dl
