#pragma once
// The player on foot: walks with "Horizontal"/"Vertical", looks with "Mouse X"/
// "Mouse Y" (yaw on the player, pitch on the view camera), jumps with "Jump", and
// acts on what the view camera looks at.
//
// Movement goes through the player's CharacterMover, which stops at walls and
// keeps the player on the ground (a Rigidbody beside it stays kinematic); without
// a mover the transform moves freely, through everything. While the player
// sits in the car (the in-car flag or the host says so) it neither walks, looks
// nor uses anything.
//
// Every frame the reticle is refreshed: a glowing place within `reachDistance` whose
// outline on screen the cross-hair lies on is aimed at, whatever lies in front of it
// (the glow is the promise); else a ray from the view camera up to `reachDistance`
// finds what is aimed at (a glowing place wins over usable things in front of it), a
// usable thing or glow further off up to `nameDistance` is noted as out of reach, and the
// reticle hook (the game's item-name label) is told.
#include <functional>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace dl {

enum class ReticleMode { Aim, Hand };

struct ReticleState {
  bool inCar = false;
  Object* usableTarget = nullptr;  ///< The aimed-at object when it is tagged "Usable".
  Object* rayHit = nullptr;        ///< The aimed-at object, usable or not.
  /// A "Usable" object aimed at beyond reach but within `nameDistance`, so the label can
  /// name it as out of reach.
  Object* outOfReach = nullptr;
  /// The use was pressed at `outOfReach` a moment ago (`kComeCloserSeconds`): the press
  /// is answered rather than lost.
  bool useTooFar = false;
};

class FirstPersonController : public Component {
 public:
  float walkSpeed = 5;   ///< Metres per second at full deflection.
  float jumpSpeed = 6;   ///< Upward speed given by a jump.
  float gravity = 20;    ///< Metres per second squared.
  float lookSpeed = 2;   ///< Degrees per unit of look axis.
  float pitchLimit = 85; ///< Degrees, up and down.
  Ref<Object> viewCamera;
  float reachDistance = 4;
  float nameDistance = 12;  ///< Usable things this far are named as out of reach.
  int rayMask = -1;  ///< Layers the use ray sees; -1 is all.
  Color normalColor{1, 1, 1, 1};
  Color pickupColor{0.2f, 1, 0.2f, 1};

  /// The game's reticle logic, told every frame (one hook for the whole game). Its
  /// owner sets it when it awakes and clears it when it goes.
  static void setReticleHook(std::function<void(const ReticleState&)> hook);

  /// Delivers "PickUpItem", then "ActivateObject", to a "Usable" object under the
  /// cross-hair and to its ancestors, with the player's object as the argument.
  void use();
  /// Stops walking: the movement axes and the character's speed go to zero.
  void zeroMovementInput();
  void setInCar(bool inCar) { inCar_ = inCar; }
  bool inCar() const { return inCar_; }

  /// Turns the view (yaw and pitch, within the pitch limit) to look at a world point.
  void lookAt(Vec3 point);
  /// Puts the player at a world position, with no speed left over.
  void teleport(Vec3 position);

  /// Where the ray of the use action and of the weapons starts and points.
  Vec3 viewOrigin() const;
  Quat viewRotation() const;

  ReticleMode reticleMode() const { return reticleMode_; }
  Color reticleColor() const { return reticleMode_ == ReticleMode::Hand ? pickupColor : normalColor; }
  const ReticleState& reticle() const { return reticle_; }

  void start() override;
  void update() override;

 private:
  bool seated() const;
  void takeViewFromTransform();
  Object& view() const;
  void look();
  void walk();
  void applyView();
  Object* aimedObject() const;
  Object* aimedWithin(float distance) const;
  Object* glowUnderCrossHair(float distance) const;
  Object* usableOutOfReach() const;
  static bool glows(const Object& o);
  void refreshReticle();

  static constexpr int kUsablesLookedPast = 4;
  static constexpr double kComeCloserSeconds = 1.5;

  bool inCar_ = false;
  bool wasSeated_ = false;
  float yaw_ = 0, pitch_ = 0;
  Vec3 velocity_;
  ReticleState reticle_;
  ReticleMode reticleMode_ = ReticleMode::Aim;
  double usedTooFarAt_ = -1e9;
};

}  // namespace dl
