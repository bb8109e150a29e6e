#pragma once
// The player's hit points. Damage is ignored while the player sits in the car;
// reaching 0 ends the game two seconds later, once.
#include "platform/Component.h"

namespace dl {

class PlayerHealth : public Component {
 public:
  float hitPoints = 100;
  float maxHitPoints = 100;
  float gameOverDelay = 2;

  /// Also reachable by the name "ApplyDemage", which the animals use.
  void ApplyDamage(float damage);
  /// Adds hit points up to the maximum; the dead stay dead.
  void Heal(float amount);
  bool dead() const { return dead_; }
  /// The delayed call that tells the game the player has died.
  void EndGame();

  void start() override;

 private:
  bool dead_ = false;
};

}  // namespace dl
