/*
 * Keeps the map camera straight above the player or the car, at a fixed height over the target.
 */
#include "platform/kits/Minimap.h"

#include "platform/Registration.h"

namespace dl {

void Minimap::SetFollowCar(bool followCar) { followCar_ = followCar; }

Object* Minimap::followTarget() const { return followCar_ ? car.get() : player.get(); }

void Minimap::update() {
  Object* target = followTarget();
  // With no target or camera the map stays where it was.
  if (!target || !mapCamera) return;
  Vec3 p = target->position();
  // Only the position follows; the camera's rotation is left alone.
  mapCamera->setPosition({p.x, p.y + height, p.z});
}

DL_COMPONENT(Minimap) {
  cls.field("player", &Minimap::player)
      .field("car", &Minimap::car)
      .field("mapCamera", &Minimap::mapCamera)
      .field("height", &Minimap::height)
      .op("SetFollowCar", &Minimap::SetFollowCar);
}

}  // namespace dl
