#pragma once
#include "platform/physics/Collider.h"

namespace dl {

/// A box of `size` (full lengths along the object's axes) around `center`.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

 private:
  ShapePart shape(Vec3 scale) const override;
};

}  // namespace dl
