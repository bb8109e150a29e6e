#pragma once
#include "platform/physics/Collider.h"

namespace dl {

/// A sphere around `center`; the object's largest scale axis scales the radius.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 private:
  ShapePart shape(Vec3 scale) const override;
};

}  // namespace dl
