#pragma once
// The fields every collider class lists in its own registration table.
#include "platform/Registration.h"
#include "platform/physics/Collider.h"

namespace dl {

template <typename T>
ClassBuilder<T>& colliderFields(ClassBuilder<T>& cls) {
  return cls.template field<bool>("isTrigger", &T::isTrigger)
      .template field<bool>("isSolid", &T::isSolid)
      .template field<bool>("standable", &T::standable)
      .template field<Vec3>("center", &T::center);
}

}  // namespace dl
