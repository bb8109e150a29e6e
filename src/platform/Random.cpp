/*
 * Draws every number here from one shared Mersenne Twister, so a run repeats only if the seed and
 * the order of draws both repeat. The last seed is kept beside the generator because the engine
 * cannot report it. Float helpers all go through range(float, float).
 */
#include "platform/Random.h"

#include <random>
#include <string>

#include "platform/scenario/Recording.h"

namespace dl {

namespace {
uint32_t lastSeedGiven = 12345u;

// Built on the first draw or seed() call from the seed held at that moment; afterwards a new seed
// takes effect only through seed().
std::mt19937& generator() {
  static std::mt19937 g{lastSeedGiven};
  return g;
}
}  // namespace

void Random::seed(uint32_t seed) {
  Recording::Action seeded([&] { return "seed " + std::to_string(seed); });
  lastSeedGiven = seed;
  generator().seed(seed);
}

uint32_t Random::lastSeed() { return lastSeedGiven; }

int Random::range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both its ends, hence max - 1: range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(generator());
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  // Closed interval: draw on a fine integer lattice so both ends can come up.
  constexpr uint32_t kSteps = 1u << 24;
  uint32_t k = std::uniform_int_distribution<uint32_t>(0, kSteps)(generator());
  return min + (max - min) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

float Random::value() { return range(0.0f, 1.0f); }

// Draws points in the enclosing cube until one lies in the sphere, which keeps the density even.
// About 52% are kept, so a call uses a varying number of draws, in threes.
Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace dl
