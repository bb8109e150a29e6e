#include "platform/fps/FirstPersonController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Registration.h"
#include "platform/fps/FirstPersonHost.h"
#include "platform/kits/Highlight.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderList.h"
#include "platform/scenario/Recording.h"
#include "platform/window/HighlightOutline.h"

namespace dl {

namespace {

// A static inside the function is built on first use, so the hook can be set at any time, even
// during static initialisation.
std::function<void(const ReticleState&)>& reticleHook() {
  static std::function<void(const ReticleState&)> hook;
  return hook;
}

// Signed degrees in (-180, 180], as the pitch is kept.
float signedDegrees(float d) { return d > 180 ? d - 360 : d; }
}  // namespace

void FirstPersonController::setReticleHook(std::function<void(const ReticleState&)> hook) {
  reticleHook() = std::move(hook);
}

void FirstPersonController::start() { takeViewFromTransform(); }

void FirstPersonController::update() {
  if (seated()) {
    wasSeated_ = true;
  } else {
    // The car may have turned the player while it sat in it.
    if (wasSeated_) takeViewFromTransform();
    wasSeated_ = false;
    look();
    walk();
  }
  refreshReticle();
}

// Adopts the transforms' angles as yaw and pitch. A camera angle of 350 becomes -10; left as 350
// it would be clamped to the limit of 85 and throw the view down.
void FirstPersonController::takeViewFromTransform() {
  yaw_ = object().eulerAngles().y;
  pitch_ = signedDegrees(view().localEulerAngles().x);
}

// Either source is enough: the flag set on this component or the installed host's answer.
bool FirstPersonController::seated() const { return inCar_ || FirstPersonHost::playerInCar(); }

Object& FirstPersonController::view() const { return viewCamera ? *viewCamera : object(); }

Vec3 FirstPersonController::viewOrigin() const { return view().position(); }

Quat FirstPersonController::viewRotation() const { return view().rotation(); }

void FirstPersonController::look() {
  yaw_ += Input::axis("Mouse X") * lookSpeed;
  // Subtracted because a positive pitch looks down, while a positive mouse value looks up.
  pitch_ -= Input::axis("Mouse Y") * lookSpeed;
  applyView();
}

// The only place that writes the angles out, so the pitch limit holds for mouse and lookAt alike.
// Yaw turns the whole player, pitch only the camera, which keeps the walking direction level.
void FirstPersonController::applyView() {
  pitch_ = std::clamp(pitch_, -pitchLimit, pitchLimit);
  object().setRotation(Quat::euler({0, yaw_, 0}));
  if (viewCamera) viewCamera->setLocalRotation(Quat::euler({pitch_, 0, 0}));
}

void FirstPersonController::lookAt(Vec3 point) {
  Recording::Action looked([&] {
    return "look-at " + Recording::place(point);
  });
  Vec3 d = (point - viewOrigin()).normalized();
  if (d.sqrMagnitude() == 0) return;
  yaw_ = std::atan2(d.x, d.z) * kRadToDeg;
  pitch_ = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kRadToDeg;
  applyView();
}

void FirstPersonController::walk() {
  float dt = Time::deltaTime();
  Vec3 forward = object().forward(), right = object().right();
  Vec3 planar = (forward * Input::axis("Vertical") + right * Input::axis("Horizontal")) * walkSpeed;
  auto* mover = object().getComponent<CharacterMover>();
  if (!mover) {
    object().setPosition(object().position() + planar * dt);
    return;
  }
  // A switched-off mover (the player frozen for a cut-scene) holds the player still.
  if (!mover->isActiveAndEnabled()) return;
  // Gravity pulls on the ground too, so every move ends with a downward part
  // that tells the mover whether it still stands.
  if (mover->isGrounded()) velocity_.y = Input::button("Jump") ? jumpSpeed : 0;
  // The planar speed is replaced each frame, so it can change in the air too; only the vertical
  // part builds up. At a 0.02 s frame and gravity 20 a standing player gets -0.4 m/s, and a jump
  // of 6 starts at 5.6.
  velocity_ = {planar.x, velocity_.y - gravity * dt, planar.z};
  mover->move(velocity_ * dt);
}

// The axes must be cleared too, or the next walk would rebuild the speed from them.
void FirstPersonController::zeroMovementInput() {
  Input::setAxis("Horizontal", 0);
  Input::setAxis("Vertical", 0);
  velocity_ = {};
}

void FirstPersonController::teleport(Vec3 position) {
  object().setPosition(position);
  velocity_ = {};
}

Object* FirstPersonController::aimedObject() const {
  Object* place = glowUnderCrossHair(reachDistance);
  return place ? place : aimedWithin(reachDistance);
}

// The nearest glowing place within `distance` whose outline, as the window draws it, the
// cross-hair lies on: near its edge, behind the car's body or round a cap inside it.
// Whether the middle of the view lies on an outline does not depend on the view's size.
Object* FirstPersonController::glowUnderCrossHair(float distance) const {
  const Object& eye = view();
  CameraView camera;
  camera.position = eye.position();
  camera.rotation = eye.rotation();
  if (const auto* lens = eye.getComponent<Camera>()) camera.nearClip = lens->nearClip;
  Object* nearest = nullptr;
  float nearestDistance = distance;
  for (const Ref<Highlight>& highlight : Highlight::live(Engine::current())) {
    if (!highlight || !glows(highlight->object())) continue;
    float away = HighlightOutline::distanceTo(highlight->object(), camera.position);
    if (away > nearestDistance || !HighlightOutline::coversMiddle(highlight->object(), camera, 1280, 720)) continue;
    nearest = &highlight->object();
    nearestDistance = away;
  }
  return nearest;
}

// The first thing along the view within `distance`; a glowing place (a Highlight that is
// on) wins over usable things in front of it, as a fill cap before a part's place, so the
// cross-hair on a glow aims at what glows. Anything else hides what lies behind it.
Object* FirstPersonController::aimedWithin(float distance) const {
  Vec3 origin = viewOrigin(), direction = viewRotation() * Vec3{0, 0, 1};
  Object* first = nullptr;
  for (int seen = 0; seen < kUsablesLookedPast && distance > 0; ++seen) {
    RaycastHit hit;
    if (!Physics::raycast(origin, direction, distance, static_cast<std::uint32_t>(rayMask), hit)) break;
    Object* o = &hit.collider->object();
    if (!first) first = o;
    if (glows(*o)) return o;
    if (o->tag != "Usable") break;
    // A ray starting inside a collider does not hit it again.
    origin = hit.point + direction * 0.001f;
    distance -= hit.distance + 0.001f;
  }
  return first;
}

// A glow seen beyond reach is named too, so the player walks closer rather than press.
Object* FirstPersonController::usableOutOfReach() const {
  Object* far = glowUnderCrossHair(nameDistance);
  if (!far) far = aimedWithin(nameDistance);
  return far && far->tag == "Usable" ? far : nullptr;
}

bool FirstPersonController::glows(const Object& o) {
  const auto* highlight = o.getComponent<Highlight>();
  return o.tag == "Usable" && highlight && highlight->isOn && highlight->isActiveAndEnabled();
}

void FirstPersonController::refreshReticle() {
  reticle_ = {};
  reticle_.inCar = seated();
  if (!reticle_.inCar) {
    reticle_.rayHit = aimedObject();
    if (reticle_.rayHit && reticle_.rayHit->tag == "Usable") reticle_.usableTarget = reticle_.rayHit;
    else reticle_.outOfReach = usableOutOfReach();
    reticle_.useTooFar = reticle_.outOfReach && Time::time() - usedTooFarAt_ < kComeCloserSeconds;
  }
  reticleMode_ = reticle_.usableTarget ? ReticleMode::Hand : ReticleMode::Aim;
  if (reticleHook()) reticleHook()(reticle_);
}

void FirstPersonController::use() {
  Recording::Action used([] { return std::string("use"); });
  if (seated()) return;
  Ref<Object> target = aimedObject();
  if (!target || target->tag != "Usable") {
    if (usableOutOfReach()) usedTooFarAt_ = Time::time();
    return;
  }
  target->sendMessageUpwards("PickUpItem", &object());
  if (target) target->sendMessageUpwards("ActivateObject", &object());
}

DL_COMPONENT(FirstPersonController) {
  cls.field("walkSpeed", &FirstPersonController::walkSpeed)
      .field("jumpSpeed", &FirstPersonController::jumpSpeed)
      .field("gravity", &FirstPersonController::gravity)
      .field("lookSpeed", &FirstPersonController::lookSpeed)
      .field("pitchLimit", &FirstPersonController::pitchLimit)
      .field("viewCamera", &FirstPersonController::viewCamera)
      .field("reachDistance", &FirstPersonController::reachDistance)
      .field("nameDistance", &FirstPersonController::nameDistance)
      .field("rayMask", &FirstPersonController::rayMask)
      .field("normalColor", &FirstPersonController::normalColor)
      .field("pickupColor", &FirstPersonController::pickupColor)
      .op("Use", &FirstPersonController::use)
      .op("ZeroMovementInput", &FirstPersonController::zeroMovementInput)
      .op("SetInCar", &FirstPersonController::setInCar);
}

}  // namespace dl
