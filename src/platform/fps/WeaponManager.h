#pragma once
// The player's hands: slot 0 is empty hands, slots 1 to 4 the weapons that are
// this object's children. Switching puts the weapon in the hands away (its model
// goes off after `putAwayTime`), then brings the new one up; while the player
// sits in the car the new weapon waits and comes up once the player is out.
//
// Hits: a knife or hammer strike is one short ray; a shotgun shot is `pellets`
// rays spread in a cone, each pellet that lands being a hit of its own (six
// pellets in one deer are six hits); an arrow flies and hits what it strikes
// first. Each hit is Weapon::deliverHit on the object struck, and `hitSound`
// sounds from where it landed. The weapon's own sound is heard from the player,
// and its WeaponMotion, if it has one, swings or recoils.
#include <cstdint>
#include <limits>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace dl {

struct AudioClip;
class Weapon;
class FirstPersonController;

class WeaponManager : public Component {
 public:
  float putAwayTime = 0.25f;
  const AudioClip* hitSound = nullptr;

  /// Also the operation "SwitchWeapon".
  void switchToSlot(int slot);
  /// The slot asked for last; the weapon may still be on its way up.
  int currentSlot() const { return slot_; }
  /// The weapon up and ready in the hands, or null.
  Weapon* readyWeapon() const;
  /// Strikes or shoots with the ready weapon, at most once per its fire interval.
  void fire();

  void awake() override;

 private:
  Weapon* weaponInSlot(int slot) const;
  Routine switching(int slot);
  void shootRay(Vec3 direction, float range);
  void shootShotgun(const Weapon& shotgun);
  void shootArrow(const Weapon& bow);
  Vec3 aimOrigin() const;
  Quat aimRotation() const;
  std::uint32_t aimMask() const;
  FirstPersonController* controller() const;

  int slot_ = 0;
  Ref<Weapon> held_;  // its model is on
  bool ready_ = false;
  RoutineHandle switch_;
  double lastShot_ = -std::numeric_limits<double>::infinity();
};

}  // namespace dl
