#pragma once
// The lion: grazes and wanders like the deer, but charges the player (or the car
// while the player drives) and, while they stay inside its awareness sphere,
// strikes them at fixed moments.
#include "platform/Routine.h"
#include "wildlife/AnimalAI.h"

class SC_LionAI : public AnimalAI {
 public:
  static constexpr float kRemovalDelay = 5;
  static constexpr float kDamage = 20;

  bool isInTrigger = false;
  dl::RoutineHandle WaitAndDieCor;

  void onTriggerExit(dl::Collider& other) override;

  /// The attack: five strikes, 2.0, 4.0, 6.3, 9.0 and 12.0 s after the player came near.
  dl::Routine WaitAndDie();
  /// One strike at the player.
  void ApplyDemage();

 protected:
  void BeginReaction() override;
  void React() override;
  float RemovalDelay() const override { return kRemovalDelay; }
  void NoticeEnemy(dl::Object& foe) override;
};
