#pragma once
// The minimap: a top-down camera that follows either the player on foot or the
// car. The game flips one switch when the player boards or leaves the car.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

namespace dl {

class Minimap : public Component {
 public:
  Ref<Object> player;
  Ref<Object> car;
  /// Kept over the followed target's x and z, `height` above it.
  Ref<Object> mapCamera;
  float height = 60;

  /// True follows the car, false the player on foot (the start).
  void SetFollowCar(bool followCar);
  bool followingCar() const { return followCar_; }
  /// The object the map centres on, or null when that target is unset or gone.
  Object* followTarget() const;

  void update() override;

 private:
  bool followCar_ = false;
};

}  // namespace dl
