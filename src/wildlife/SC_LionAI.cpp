#include "wildlife/SC_LionAI.h"

#include <array>

#include "core/References.h"
#include "platform/fps/PlayerHealth.h"

namespace {

// The waits before each strike of an attack.
constexpr std::array kStrikeWaits{2.0f, 2.0f, 2.3f, 2.7f, 3.0f};

}  // namespace

void SC_LionAI::BeginReaction() {
  if (agent) agent->setDestination(enemy->position());
}

// The chase bound is twice the range against the squared distance: with the usual
// range of 20 the lion follows only within about 6.3 units.
void SC_LionAI::React() {
  distance = SquaredDistanceToEnemy();
  if (StuckAtEdge()) reverseFlee = true;
  if (distance < 2 * range)
    SendTo(enemy->position());
  else
    enemy = nullptr;
}

// An attack already under way is stopped first: the handle only ever holds the
// newest, and an older one could never be stopped when the player walks off.
void SC_LionAI::NoticeEnemy(dl::Object& foe) {
  AnimalAI::NoticeEnemy(foe);
  isInTrigger = true;
  stopRoutine(WaitAndDieCor);
  WaitAndDieCor = startRoutine(WaitAndDie());
}

void SC_LionAI::onTriggerExit(dl::Collider&) {
  isInTrigger = false;
  stopRoutine(WaitAndDieCor);
  WaitAndDieCor = {};
}

dl::Routine SC_LionAI::WaitAndDie() {
  for (float wait : kStrikeWaits) {
    co_await dl::WaitSeconds{wait};
    ApplyDemage();
  }
}

void SC_LionAI::ApplyDemage() {
  References* r = References::Instance();
  dl::PlayerHealth* health = r && r->player ? r->player->getComponent<dl::PlayerHealth>() : nullptr;
  if (health) health->ApplyDamage(kDamage);
}

DL_COMPONENT(SC_LionAI) {
  animalFields(cls)
      .field("isInTrigger", &SC_LionAI::isInTrigger)
      .op("ApplyDemage", &SC_LionAI::ApplyDemage);
}
