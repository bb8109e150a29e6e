#pragma once
// The deer: grazes and wanders, and runs straight away from the player (or the
// car while the player drives) until they are `range` units apart.
#include "wildlife/AnimalAI.h"

class SC_DeerAI : public AnimalAI {
 public:
  static constexpr float kRemovalDelay = 10;

 protected:
  void BeginReaction() override;
  void React() override;
  float RemovalDelay() const override { return kRemovalDelay; }
};
