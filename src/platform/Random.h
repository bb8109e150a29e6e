#pragma once
// Seedable uniform random numbers. Integer ranges include the lower bound and
// exclude the upper; float ranges include both bounds.
#include <cstdint>

#include "platform/Math.h"

namespace dl {

class Random {
 public:
  static void seed(uint32_t seed);
  /// The seed last given (the game's own until one is).
  static uint32_t lastSeed();
  /// min <= n < max; returns min when the range is empty.
  static int range(int min, int max);
  /// min <= x <= max.
  static float range(float min, float max);
  /// A float in [0, 1].
  static float value();
  static Vec3 insideUnitSphere();
};

}  // namespace dl
