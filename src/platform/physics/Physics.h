#pragma once
// Queries of the physics world for game code.
#include <cstdint>

#include "platform/Math.h"

namespace dl {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;  ///< Valid for the rest of the frame at least.
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class Physics {
 public:
  static constexpr std::uint32_t allLayers = ~0u;

  /// The nearest collider along the ray whose object's layer is in `layerMask`.
  /// Triggers and disabled colliders are never hit; a ray starting inside a
  /// collider does not hit that collider.
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit);
};

}  // namespace dl
