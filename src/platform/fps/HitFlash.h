#pragma once
// An animal lights up for a moment when a weapon or an arrow hits it: every
// MeshRenderer of its object and its children flashes in `color` (linear light,
// above 1 brightens), fading back over `seconds`. Only the look changes.
//
//   { "type": "HitFlash", "color": [3, 2.6, 2.4], "seconds": 0.25 }
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

class HitFlash : public Component {
 public:
  Color color{3, 2.6f, 2.4f, 1};
  float seconds = 0.25f;

  /// What Weapon::deliverHit's "KillAnimal" does here.
  void flash();
};

}  // namespace dl
