#include "wildlife/SC_DeerAI.h"

#include "platform/Random.h"

// A short start before the flight proper.
void SC_DeerAI::BeginReaction() { SendTo(RandomNavSphere(object().position(), dl::Random::range(1.0f, 2.4f))); }

// Flees as far again as the enemy is now; stuck at the mesh's edge it runs back to
// one of its earlier grazing points, never the newest while it knows two or more.
void SC_DeerAI::React() {
  dl::Vec3 own = object().position();
  distance = SquaredDistanceToEnemy();
  dl::Vec3 fleePoint = own + (own - enemy->position()) * multiplier;
  if (StuckAtEdge()) {
    int count = static_cast<int>(previousIdlePoints.size());
    fleePoint = previousIdlePoints[dl::Random::range(0, count - 1)];
    reverseFlee = true;
  }
  if (distance < range * range)
    SendTo(fleePoint);
  else
    enemy = nullptr;
}

DL_COMPONENT(SC_DeerAI) { animalFields(cls); }
