/*
 * Keeps the hit points between 0 and the maximum as damage and healing arrive, reports each change
 * to the host, and schedules the end of the game when they run out.
 */
#include "platform/fps/PlayerHealth.h"

#include <algorithm>
#include <cmath>

#include "platform/Registration.h"
#include "platform/fps/FirstPersonHost.h"

namespace dl {

void PlayerHealth::start() { FirstPersonHost::notifyHealth(hitPoints); }

void PlayerHealth::ApplyDamage(float damage) {
  if (dead_ || damage <= 0 || FirstPersonHost::playerInCar()) return;
  hitPoints = std::max(hitPoints - damage, 0.0f);
  // The health bar shows whole points, halves going to the even neighbour.
  FirstPersonHost::notifyHealth(std::nearbyint(hitPoints));
  if (hitPoints > 0) return;
  // Set at once, not after the delay: further damage and healing return early, so the end is
  // scheduled a single time.
  dead_ = true;
  // The name is that of the operation registered below; the two must stay the same.
  invoke("EndGame", gameOverDelay);
}

// Healing 25 at 90 of 100 points stops at 100.
void PlayerHealth::Heal(float amount) {
  if (dead_ || amount <= 0) return;
  hitPoints = std::min(hitPoints + amount, maxHitPoints);
  FirstPersonHost::notifyHealth(std::nearbyint(hitPoints));
}

void PlayerHealth::EndGame() { FirstPersonHost::notifyGameOver(); }

DL_COMPONENT(PlayerHealth) {
  cls.field("hitPoints", &PlayerHealth::hitPoints)
      .field("maxHitPoints", &PlayerHealth::maxHitPoints)
      .field("gameOverDelay", &PlayerHealth::gameOverDelay)
      .op("ApplyDamage", &PlayerHealth::ApplyDamage)
      .op("ApplyDemage", &PlayerHealth::ApplyDamage)
      .op("Heal", &PlayerHealth::Heal)
      .op("EndGame", &PlayerHealth::EndGame);
}

}  // namespace dl
