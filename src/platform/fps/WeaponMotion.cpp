/*
 * Computes a weapon's pose from two clocks, the time since it was enabled and the time since it
 * last fired, and sets it on the object each frame. pose() adds the draw and the strike together,
 * so a weapon fired while coming up shows both.
 */
#include "platform/fps/WeaponMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Engine.h"
#include "platform/Registration.h"

namespace dl {

namespace {

float easeOut(float t) { return 1 - (1 - t) * (1 - t); }

// 0 at rest, up to 1 and back: a swing out and home again over the strike.
float arc(float t) { return t >= 1 ? 0 : std::sin(std::numbers::pi_v<float> * t); }

// A recoil: a sharp kick in the first sixth, then an easy return.
float kick(float t) {
  if (t >= 1) return 0;
  constexpr float rise = 1.0f / 6;
  // With t from 0 to 1 over the strike, the peak of 1 comes at 1/6; at 7/12 half the return has
  // passed, easeOut gives 0.75 and 0.25 of the kick is left.
  return t < rise ? t / rise : 1 - easeOut((t - rise) / (1 - rise));
}

}  // namespace

void WeaponMotion::awake() {
  restPosition_ = object().localPosition();
  restRotation_ = object().localRotation();
}

void WeaponMotion::onEnable() {
  drawnAt_ = Time::time();
  firedAt_ = -1e9;
  // Posed at once, so the weapon starts lowered instead of showing at its old place until the next
  // update.
  update();
}

void WeaponMotion::fired() { firedAt_ = Time::time(); }

WeaponPose WeaponMotion::pose(WeaponKind kind, float sinceDraw, float sinceFire) const {
  WeaponPose p;
  float down = 1 - easeOut(std::clamp(sinceDraw / std::max(drawTime, 1e-3f), 0.0f, 1.0f));
  p.offset.y -= 0.25f * down;
  p.euler.x += 35 * down;
  float t = std::max(0.0f, sinceFire) / std::max(strikeTime, 1e-3f);
  switch (kind) {
    case WeaponKind::Knife:
      p.offset.z += 0.18f * arc(t);
      p.euler.x += 15 * arc(t);
      break;
    case WeaponKind::Hammer:
      p.offset.y -= 0.06f * arc(t);
      p.euler.x += 70 * arc(t);
      break;
    case WeaponKind::Shotgun:
      p.offset.z -= 0.12f * kick(t);
      p.euler.x -= 14 * kick(t);
      break;
    case WeaponKind::Bow: p.offset.z -= 0.05f * kick(t); break;
  }
  return p;
}

void WeaponMotion::update() {
  auto* weapon = object().getComponent<Weapon>();
  if (!weapon) return;
  double now = Time::time();
  WeaponPose p = pose(weapon->kind, static_cast<float>(now - drawnAt_), static_cast<float>(now - firedAt_));
  // Built from the stored rest pose, not the current one, so offsets don't pile up from frame to
  // frame.
  object().setLocalPosition(restPosition_ + restRotation_ * p.offset);
  object().setLocalRotation(restRotation_ * Quat::euler(p.euler));
}

DL_COMPONENT(WeaponMotion) {
  cls.field("drawTime", &WeaponMotion::drawTime).field("strikeTime", &WeaponMotion::strikeTime);
}

}  // namespace dl
