#pragma once
// Dust thrown up behind a car's wheel: the ParticleEmitter of the same object (set
// just behind the wheel, at the ground) streams while the car goes faster than
// `minSpeed` either way over ground that raises dust, which is any ground but the
// surfaces in `cleanSurfaces` (the road's texture). The ground is what a ray
// straight down from just above the object meets first.
// It only looks while a frame draws the dust, so headless runs cast no rays.
//
//   { "type": "WheelDust", "car": "/Cars/PlayerCar", "cleanSurfaces": ["Textures/Road"] }
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace dl {

struct Picture;
class ParticleEmitter;
class VehicleController;

class WheelDust : public Component {
 public:
  Ref<VehicleController> car;
  std::vector<const Picture*> cleanSurfaces;
  float minSpeed = 3;  ///< Metres a second.

  /// Whether the ground under the object raises dust.
  bool onDirt() const;

  void update() override;
};

}  // namespace dl
