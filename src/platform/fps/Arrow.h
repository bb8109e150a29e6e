#pragma once
// A shot arrow in flight: it falls under gravity and strikes the first solid
// collider on its path, then is gone. Created by the bow.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

struct AudioClip;

class Arrow : public Component {
 public:
  Vec3 velocity;
  float gravity = 9.81f;
  float lifetime = 8;  ///< Seconds before an arrow that hit nothing is removed.
  std::uint32_t layerMask = ~0u;
  const AudioClip* hitSound = nullptr;  ///< Sounds from where the arrow strikes.

  void update() override;

 private:
  float age_ = 0;
};

}  // namespace dl
