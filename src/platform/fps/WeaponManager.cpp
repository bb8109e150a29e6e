/*
 * Keeps at most one child weapon up and turns a shot into rays or an arrow. switchToSlot() starts
 * a routine that swaps held_ and sets ready_ at its end; fire() goes through readyWeapon(), so
 * nothing shoots during a switch. A shot takes its origin, direction and layers from the parent
 * FirstPersonController, or from this object and all layers without one. Knife, hammer and shotgun
 * share shootRay(), which delivers the hit at once, while an arrow is a new object left to fly.
 */
#include "platform/fps/WeaponManager.h"

#include <cmath>
#include <numbers>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/fps/Arrow.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/FirstPersonHost.h"
#include "platform/fps/Weapon.h"
#include "platform/fps/WeaponMotion.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scenario/Recording.h"

namespace dl {

void WeaponManager::awake() {
  // Starts with empty hands: whatever the scene left active, weapon children go off until
  // switching() brings one up.
  for (size_t i = 0; i < object().childCount(); ++i)
    if (object().child(i)->getComponent<Weapon>()) object().child(i)->setActive(false);
}

Weapon* WeaponManager::weaponInSlot(int slot) const {
  if (slot <= 0) return nullptr;
  for (size_t i = 0; i < object().childCount(); ++i)
    if (Weapon* w = object().child(i)->getComponent<Weapon>(); w && w->slot == slot) return w;
  return nullptr;
}

Weapon* WeaponManager::readyWeapon() const { return ready_ ? held_.get() : nullptr; }

void WeaponManager::switchToSlot(int slot) {
  Recording::Action switched([&] { return "select-weapon " + std::to_string(slot); });
  slot_ = slot;
  ready_ = false;
  // The running switch is dropped but held_ stays, so the new routine still knows which model to
  // put away; asking for the held weapon again skips that wait.
  stopRoutine(switch_);
  switch_ = startRoutine(switching(slot));
}

Routine WeaponManager::switching(int slot) {
  Ref<Weapon> next = weaponInSlot(slot);
  if (held_ && held_ != next) {
    co_await WaitSeconds{putAwayTime};
    if (held_) held_->object().setActive(false);
    held_ = nullptr;
  }
  // Slot 0 or a slot without a weapon ends here, hands empty and ready_ still false.
  if (!next) co_return;
  if (!held_ && FirstPersonHost::playerInCar())
    co_await WaitUntil{[] { return !FirstPersonHost::playerInCar(); }};
  // The waits span frames in which the weapon may be destroyed, hence the second look at the Ref.
  if (!next) co_return;
  next->object().setActive(true);
  held_ = next;
  ready_ = true;
}

FirstPersonController* WeaponManager::controller() const {
  return object().getComponentInParent<FirstPersonController>();
}

Vec3 WeaponManager::aimOrigin() const {
  FirstPersonController* c = controller();
  return c ? c->viewOrigin() : object().position();
}

Quat WeaponManager::aimRotation() const {
  FirstPersonController* c = controller();
  return c ? c->viewRotation() : object().rotation();
}

void WeaponManager::fire() {
  Recording::Action fired([] { return std::string("fire"); });
  Weapon* weapon = readyWeapon();
  if (!weapon || FirstPersonHost::playerInCar()) return;
  // One clock serves all weapons, so after a switch the new weapon's interval counts from the last
  // shot of the old one; it starts at minus infinity, which lets the first shot through.
  if (Time::time() - lastShot_ < weapon->fireInterval) return;
  lastShot_ = Time::time();
  switch (weapon->kind) {
    case WeaponKind::Knife:
    case WeaponKind::Hammer: shootRay(aimRotation() * Vec3{0, 0, 1}, weapon->range); break;
    case WeaponKind::Shotgun: shootShotgun(*weapon); break;
    case WeaponKind::Bow: shootArrow(*weapon); break;
  }
  if (auto* motion = weapon->object().getComponent<WeaponMotion>()) motion->fired();
  if (weapon->muzzleFlash) weapon->muzzleFlash->emit();
  AudioSource::playClipAt(weapon->sound, aimOrigin());
}

std::uint32_t WeaponManager::aimMask() const {
  FirstPersonController* c = controller();
  return c ? static_cast<std::uint32_t>(c->rayMask) : Physics::allLayers;
}

void WeaponManager::shootRay(Vec3 direction, float range) {
  RaycastHit hit;
  if (!Physics::raycast(aimOrigin(), direction, range, aimMask(), hit)) return;
  AudioSource::playClipAt(hitSound, hit.point, 1, 40);
  Weapon::deliverHit(hit.collider->object());
}

void WeaponManager::shootShotgun(const Weapon& shotgun) {
  Quat aim = aimRotation();
  // The cone's radius one metre ahead: 4 degrees give about 0.07, and the offset's x and y stay
  // within that circle, so no pellet leaves the cone.
  float spread = std::tan(shotgun.spreadDegrees * kDegToRad);
  for (int i = 0; i < shotgun.pellets; ++i) {
    Vec3 offset = Random::insideUnitSphere() * spread;
    shootRay(aim * Vec3{offset.x, offset.y, 1}.normalized(), shotgun.range);
  }
}

void WeaponManager::shootArrow(const Weapon& bow) {
  Quat aim = aimRotation();
  Object* arrow = Engine::current().createObject("Arrow");
  arrow->setPosition(aimOrigin());
  arrow->setRotation(aim);
  auto* flight = arrow->addComponent<Arrow>();
  flight->velocity = aim * Vec3{0, 0, bow.arrowSpeed};
  flight->layerMask = aimMask();
  flight->hitSound = hitSound;
  auto* look = arrow->addComponent<MeshRenderer>();
  look->size = {0.015f, 0.015f, 0.7f};
  look->color = {0.45f, 0.3f, 0.17f, 1};
}

DL_COMPONENT(WeaponManager) {
  cls.field("putAwayTime", &WeaponManager::putAwayTime)
      .field("hitSound", &WeaponManager::hitSound)
      .op("SwitchWeapon", &WeaponManager::switchToSlot)
      .op("Fire", &WeaponManager::fire);
}

}  // namespace dl
