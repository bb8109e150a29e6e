#pragma once
// What the deer and the lion have in common: grazing, short walks over the
// navigation mesh, an awareness sphere that notices the player (or the car while
// the player drives), getting stuck at the mesh's edge, dying on the fourth hit and
// handing the yield to the inventory once the body is removed. Each kind decides
// how it reacts to the enemy it noticed. A killed animal sends "AnimalKilled" to
// the components of its own object, so scene data can hang a reaction on a kill.
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/SphereCollider.h"
#include "wildlife/AIState.h"

class AnimalAI : public dl::Component {
 public:
  static constexpr int kMaxIdlePoints = 5;
  static constexpr int kHitsBeforeDeath = 3;

  int id = 0;
  AIState currentState = AIState::Idle;
  int awarenessArea = 15;
  float walkingSpeed = 3.5f;
  float runningSpeed = 7;
  dl::Ref<dl::ClipPlayer> anim;
  dl::Ref<dl::SphereCollider> c;
  dl::Ref<dl::NavMeshAgent> agent;
  bool switchAction = false;
  float actionTimer = 0;
  dl::Ref<dl::Object> enemy;
  float range = 20;
  float multiplier = 1;
  bool reverseFlee = false;
  float distanceToEdge = 0;
  float distance = 0;
  float timeStuck = 0;
  std::vector<dl::Vec3> previousIdlePoints;
  int numberOfShots = 0;
  bool isKilled = false;

  void start() override;
  void update() override;
  void onTriggerEnter(dl::Collider& other) override;
  void onCollisionEnter(dl::Collider& other) override;

  /// One hit of a weapon, an arrow or the car; the fourth kills.
  void KillAnimal();
  /// Hands the yield for `id` to the inventory and removes the body.
  void RemoveBody();
  void SwitchAnimationState(AIState state);
  /// A reachable mesh point within `distance` of a random point near `origin`;
  /// empty when the mesh has nothing there.
  std::optional<dl::Vec3> RandomNavSphere(dl::Vec3 origin, float distance) const;
  bool DoneReachingDestination() const;

 protected:
  /// The enemy was noticed a moment ago: how the flight or the charge begins.
  virtual void BeginReaction() = 0;
  /// One frame of fleeing or chasing while not running back to a grazing point.
  virtual void React() = 0;
  /// Seconds between the killing hit and the removal of the body.
  virtual float RemovalDelay() const = 0;
  virtual void NoticeEnemy(dl::Object& foe);

  /// Measures the edge distance and counts the time spent at it; true once the
  /// animal has been stuck long enough to run back to a grazing point.
  bool StuckAtEdge();
  void SendTo(std::optional<dl::Vec3> point);
  float SquaredDistanceToEnemy() const;

 private:
  void IdleFrame();
  void WalkingFrame();
  void EatingFrame();
  void RunningFrame();
  void ReverseFleeFrame();
  void BeginGrazing();
  bool Arrived() const;
  void Die();
};

/// The fields both animal classes list in their registration tables.
template <typename T>
dl::ClassBuilder<T>& animalFields(dl::ClassBuilder<T>& cls) {
  return cls.template field<int>("id", &T::id)
      .template field<AIState>("currentState", &T::currentState)
      .template field<int>("awarenessArea", &T::awarenessArea)
      .template field<float>("walkingSpeed", &T::walkingSpeed)
      .template field<float>("runningSpeed", &T::runningSpeed)
      .template field<dl::Ref<dl::ClipPlayer>>("anim", &T::anim)
      .template field<dl::Ref<dl::SphereCollider>>("c", &T::c)
      .template field<dl::Ref<dl::NavMeshAgent>>("agent", &T::agent)
      .template field<bool>("switchAction", &T::switchAction)
      .template field<float>("actionTimer", &T::actionTimer)
      .template field<dl::Ref<dl::Object>>("enemy", &T::enemy)
      .template field<float>("range", &T::range)
      .template field<float>("multiplier", &T::multiplier)
      .template field<bool>("reverseFlee", &T::reverseFlee)
      .template field<float>("distanceToEdge", &T::distanceToEdge)
      .template field<float>("distance", &T::distance)
      .template field<float>("timeStuck", &T::timeStuck)
      .template field<std::vector<dl::Vec3>>("previousIdlePoints", &T::previousIdlePoints)
      .template field<int>("numberOfShots", &T::numberOfShots)
      .template field<bool>("isKilled", &T::isKilled)
      .op("KillAnimal", &T::KillAnimal)
      .op("RemoveBody", &T::RemoveBody);
}
