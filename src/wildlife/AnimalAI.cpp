/*
 * Drives an animal as a small state machine that runs once a frame. A countdown in `actionTimer`
 * raises `switchAction` when it runs out, and the current state's frame method then decides what
 * comes next. Undisturbed, the animal cycles from idle to eating to a short walk and back; a
 * contact with the awareness sphere sets `enemy` and returns it to idle, from where the next
 * switch leads into running. While it runs, the subclass's `React` steers and clears `enemy` to
 * end the encounter. Hits are counted apart from the states, and the last one stops the machine
 * for good.
 */
#include "wildlife/AnimalAI.h"

#include <string>

#include "core/GameController.h"
#include "interactables/InventoryHandler.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "wildlife/ContactTag.h"

namespace {

// Without a GameController the player counts as on foot.
bool playerInCar() {
  GameController* gc = GameController::Instance();
  return gc && gc->isPlayerInCar;
}

}  // namespace

void AnimalAI::start() {
  agent = object().getComponent<dl::NavMeshAgent>();
  if (agent) {
    agent->stoppingDistance = 0;
    agent->autoBraking = true;
  }
  c = object().addComponent<dl::SphereCollider>();
  c->isTrigger = true;
  c->radius = static_cast<float>(awarenessArea);
  currentState = AIState::Idle;
  actionTimer = dl::Random::range(0.1f, 2.0f);
  SwitchAnimationState(AIState::Idle);
}

void AnimalAI::update() {
  if (isKilled) return;
  // The frame that takes the timer to zero or below does not switch yet: 0.01 s left minus a 0.016
  // s frame gives -0.006, and the next frame raises the flag.
  if (actionTimer > 0)
    actionTimer -= dl::Time::deltaTime();
  else
    switchAction = true;
  switch (currentState) {
    case AIState::Idle: IdleFrame(); break;
    case AIState::Walking: WalkingFrame(); break;
    case AIState::Eating: EatingFrame(); break;
    case AIState::Running: RunningFrame(); break;
    case AIState::death: break;
  }
  switchAction = false;
}

void AnimalAI::IdleFrame() {
  if (!switchAction) return;
  if (!enemy) {
    BeginGrazing();
    return;
  }
  BeginReaction();
  currentState = AIState::Running;
  SwitchAnimationState(AIState::Running);
}

void AnimalAI::BeginGrazing() {
  actionTimer = static_cast<float>(dl::Random::range(14, 22));
  currentState = AIState::Eating;
  SwitchAnimationState(AIState::Eating);
  previousIdlePoints.push_back(object().position());
  if (previousIdlePoints.size() > kMaxIdlePoints) previousIdlePoints.erase(previousIdlePoints.begin());
}

void AnimalAI::WalkingFrame() {
  if (agent) agent->speed = walkingSpeed;
  // The timer ran out before the walk began and nothing has restarted it, so the idle state lasts
  // one frame and grazing follows at once.
  if (DoneReachingDestination()) currentState = AIState::Idle;
}

void AnimalAI::EatingFrame() {
  if (!switchAction) return;
  SendTo(RandomNavSphere(object().position(), static_cast<float>(dl::Random::range(2, 4))));
  currentState = AIState::Walking;
  SwitchAnimationState(AIState::Walking);
}

void AnimalAI::RunningFrame() {
  if (agent) agent->speed = runningSpeed;
  // With the enemy forgotten, the animal still finishes its last route, then pauses in the eating
  // state. This skips `BeginGrazing`, so the spot is not remembered as a grazing point.
  if (!enemy) {
    if (!DoneReachingDestination()) return;
    actionTimer = dl::Random::range(1.4f, 3.4f);
    currentState = AIState::Eating;
    SwitchAnimationState(AIState::Idle);
    return;
  }
  // `React` may clear `enemy`, so nothing below this may use it.
  if (reverseFlee)
    ReverseFleeFrame();
  else
    React();
  bool standing = !agent || agent->velocity().sqrMagnitude() < 0.01f;
  SwitchAnimationState(standing ? AIState::Idle : AIState::Running);
}

// `timeStuck` is above 1.5 when the run back starts and drains here, so the run lasts at least
// about that many seconds even if the point is reached sooner.
void AnimalAI::ReverseFleeFrame() {
  if (DoneReachingDestination() && timeStuck < 0)
    reverseFlee = false;
  else
    timeStuck -= dl::Time::deltaTime();
}

bool AnimalAI::StuckAtEdge() {
  float edge = 0;
  // When no edge is found, the last measured distance stands.
  if (dl::Navigation::findClosestEdge(object().position(), edge)) distanceToEdge = edge;
  if (distanceToEdge >= 1) return false;
  // The deer draws from `previousIdlePoints` as soon as this returns true, so an empty list must
  // give false.
  if (timeStuck > 1.5f) return !previousIdlePoints.empty();
  timeStuck += dl::Time::deltaTime();
  return false;
}

// `enemy` must be set. The result is squared: 10 units apart gives 100.
float AnimalAI::SquaredDistanceToEnemy() const { return (object().position() - enemy->position()).sqrMagnitude(); }

void AnimalAI::SendTo(std::optional<dl::Vec3> point) {
  // Without a point the agent keeps its earlier destination.
  if (agent && point) agent->setDestination(*point);
}

// The offset and the search each reach up to `distance`, so with 3 the result can lie up to 6 from
// `origin`.
std::optional<dl::Vec3> AnimalAI::RandomNavSphere(dl::Vec3 origin, float distance) const {
  dl::Vec3 around = origin + dl::Random::insideUnitSphere() * distance;
  dl::Vec3 hit;
  if (!dl::Navigation::samplePosition(around, distance, hit)) return std::nullopt;
  return hit;
}

bool AnimalAI::DoneReachingDestination() const {
  // Without an agent every trip counts as finished, so the states keep moving on.
  if (!agent) return true;
  // The remaining distance means nothing for the new destination until its path is computed.
  if (agent->pathPending()) return false;
  if (agent->remainingDistance() > agent->stoppingDistance) return false;
  return !agent->hasPath() || agent->velocity().sqrMagnitude() == 0;
}

void AnimalAI::SwitchAnimationState(AIState state) {
  if (!anim) return;
  switch (state) {
    case AIState::Walking: anim->play("Walk"); break;
    case AIState::Eating: anim->play("Eating"); break;
    case AIState::Running: anim->play("Run"); break;
    case AIState::death: anim->play("Death"); break;
    case AIState::Idle: break;
  }
}

void AnimalAI::onTriggerEnter(dl::Collider& other) {
  if (BearsTag(other, playerInCar() ? "Car" : "Player")) NoticeEnemy(other.object());
}

// Interrupts whatever the animal was doing; the short timer is its reaction time before
// `IdleFrame` starts the run.
void AnimalAI::NoticeEnemy(dl::Object& foe) {
  enemy = &foe;
  actionTimer = dl::Random::range(0.24f, 0.8f);
  currentState = AIState::Idle;
  SwitchAnimationState(AIState::Idle);
}

void AnimalAI::onCollisionEnter(dl::Collider& other) {
  if (!playerInCar()) return;
  dl::Log::write("Hit by: " + other.object().name);
  if (BearsTag(other, "CarNew")) KillAnimal();
}

// A dead animal takes no more hits: a shotgun's pellets land in one frame, and
// each extra kill would hand the yield over again.
void AnimalAI::KillAnimal() {
  if (isKilled) return;
  dl::Log::write(std::to_string(numberOfShots));
  // Three hits raise the count from 0 to 3; the fourth finds it at 3 and kills.
  if (numberOfShots < kHitsBeforeDeath)
    ++numberOfShots;
  else
    Die();
}

void AnimalAI::Die() {
  if (auto* body = object().getComponent<dl::Collider>()) body->setEnabled(false);
  if (agent) agent->setEnabled(false);
  if (anim) anim->play("Death");
  // The method is called by name, so the string must match the entry in `animalFields`.
  invoke("RemoveBody", RemovalDelay());
  // Set before the message goes out, so a receiver that calls `KillAnimal` again is turned away.
  isKilled = true;
  object().sendMessage("AnimalKilled");
}

void AnimalAI::RemoveBody() {
  // The yield arrives with the removal, not the kill, and `id` must be read before the object is
  // destroyed.
  if (InventoryHandler::instance) InventoryHandler::instance->UpdateInventoryOnItemTaken(id);
  dl::Engine::current().destroy(&object());
}
