#pragma once
// How a weapon moves in the view: it comes up from below when drawn, and when it
// strikes or shoots, a knife thrusts forward, a hammer chops down, a shotgun kicks
// back and up and a bow gives a little. The motion is laid over the place and
// rotation the weapon has in the scene, and ends there.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/fps/Weapon.h"

namespace dl {

struct WeaponPose {
  Vec3 offset;  ///< Metres, in the view.
  Vec3 euler;   ///< Degrees over the rest rotation.
};

class WeaponMotion : public Component {
 public:
  float drawTime = 0.25f;   ///< Seconds to come up.
  float strikeTime = 0.3f;  ///< Seconds of a swing or a recoil.

  /// The weapon has just struck or shot.
  void fired();
  /// The pose `sinceDraw` seconds after coming up and `sinceFire` after the last strike.
  WeaponPose pose(WeaponKind kind, float sinceDraw, float sinceFire) const;

  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  Vec3 restPosition_;
  Quat restRotation_;
  double drawnAt_ = 0;
  double firedAt_ = -1e9;
};

}  // namespace dl
