#pragma once
// Spawns each road section's animals on random spawn points.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class AnimalsHandler : public dl::Component {
 public:
  static inline AnimalsHandler* instance = nullptr;

  void awake() override { instance = this; }
  void SetAnimals(int id);
};
