#pragma once
// One weapon of the player's hands: a child object of the weapon manager whose
// activation is the weapon's model being up.
#include "platform/Component.h"
#include "platform/Handle.h"

namespace dl {

struct AudioClip;
class Object;
class ParticleEmitter;

enum class WeaponKind { Knife, Bow, Shotgun, Hammer };

class Weapon : public Component {
 public:
  int slot = 1;  ///< 1..4; slot 0 is the empty hands.
  WeaponKind kind = WeaponKind::Knife;
  float range = 2;           ///< Reach of a knife or hammer strike and of a shotgun pellet.
  int pellets = 6;           ///< Shotgun rays per shot.
  float spreadDegrees = 4;   ///< Half-angle of the shotgun's cone.
  float fireInterval = 0.5f; ///< Seconds between two shots or strikes.
  float arrowSpeed = 40;     ///< Metres per second as the arrow leaves the bow.
  const AudioClip* sound = nullptr;  ///< Heard from the player at each strike or shot.
  Ref<ParticleEmitter> muzzleFlash;  ///< Bursts at each shot.

  /// What a weapon or arrow does to what it hits: "HitItemWithTool" and then
  /// "KillAnimal" go to every component of the object and its ancestors that has them.
  static void deliverHit(Object& target);
};

}  // namespace dl
