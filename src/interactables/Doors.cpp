/*
 * PickUpItem picks a direction from the open and close flags, BeginSwing sets the end angles and
 * arms lerpStart, and fixedUpdate turns the door until EndSwing. House doors change their flags as
 * the swing begins, other doors when it ends.
 */
#include "interactables/Doors.h"

#include "core/FloatText.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/audio/AudioSource.h"

void Doors::start() {
  anim = object().getComponent<dl::Animator>();
  if (!isSimpleDoor) close = true;
}

// The door stays untagged while it swings, so a use in mid-swing finds nothing.
void Doors::PickUpItem() {
  if (open) {
    CloseDoor();
  } else if (close) {
    OpenDoor();
  } else if (isSimpleDoor) {
    if (anim) anim->setEnabled(true);
    if (auto* sound = object().getComponent<dl::AudioSource>()) sound->play();
  } else {
    return;
  }
  // EndSwing restores the tag; a simple door played through its animator never gets there, so it
  // stays untagged after one use.
  object().tag = "Untagged";
}

void Doors::OpenDoor() { BeginSwing(true); }
void Doors::CloseDoor() { BeginSwing(false); }

void Doors::BeginSwing(bool opening) {
  if (auto* sound = object().getComponent<dl::AudioSource>()) sound->play();
  float closedYaw = isHouseDoor ? -90.0f : 90.0f;
  float openYaw = isHouseDoor ? -180.0f : 180.0f;
  startYaw = opening ? closedYaw : openYaw;
  endYaw = opening ? openYaw : closedYaw;
  if (isHouseDoor) {
    open = opening;
    close = !opening;
  }
  counter = 0;
  lerpStart = true;
}

void Doors::fixedUpdate() {
  if (!lerpStart) return;
  // The counter grows by 0.05, so a swing takes about twenty physics steps; EndSwing then sets the
  // exact final angle.
  if (counter >= 1) {
    EndSwing();
    return;
  }
  // An ordinary door opening from 90 to 180 stands at 135 when the counter is 0.5.
  float angle = startYaw + (endYaw - startYaw) * counter;
  dl::Log::write(FloatText(angle));
  SetYaw(angle);
  counter += kStep;
}

void Doors::SetYaw(float yaw) {
  dl::Vec3 euler = object().eulerAngles();
  euler.y = yaw;
  object().setEulerAngles(euler);
}

void Doors::EndSwing() {
  SetYaw(endYaw);
  lerpStart = false;
  if (!isHouseDoor) {
    // BeginSwing assigns this angle from the same literal, so the exact comparison holds.
    open = endYaw == 180.0f;
    close = !open;
  }
  object().tag = "Usable";
}

DL_COMPONENT(Doors) {
  cls.field("open", &Doors::open)
      .field("close", &Doors::close)
      .field("isHouseDoor", &Doors::isHouseDoor)
      .field("isSimpleDoor", &Doors::isSimpleDoor)
      .field("lerpStart", &Doors::lerpStart)
      .field("start", &Doors::startYaw)
      .field("end", &Doors::endYaw)
      .field("counter", &Doors::counter)
      .op("PickUpItem", &Doors::PickUpItem)
      .op("OpenDoor", &Doors::OpenDoor)
      .op("CloseDoor", &Doors::CloseDoor);
}
