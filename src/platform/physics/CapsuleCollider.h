#pragma once
#include "platform/physics/Collider.h"

namespace dl {

/// An upright capsule along the object's Y axis; `height` runs end to end, caps
/// included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

 private:
  ShapePart shape(Vec3 scale) const override;
};

}  // namespace dl
