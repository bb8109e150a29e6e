/*
 * Splits each swing in two: a use only sets the animator's flags, and the animation's end event
 * then plays the sound and flips the state. Until that event isGateClose still describes the door
 * before the swing, so it also tells which way the door is moving.
 */
#include "interactables/CarDoors.h"

#include "core/GameController.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"

void CarDoors::start() { isGateClose = true; }

void CarDoors::PanelFitted() {
  setEnabled(true);
  fittedInFrame_ = dl::Engine::current().frameCount();
}

void CarDoors::PickUpItem() {
  // The frame number tells the use that fitted the panel from a later one.
  if (!enabled() || fittedInFrame_ == dl::Engine::current().frameCount()) return;
  auto* animator = object().getComponent<dl::Animator>();
  if (!animator) return;
  // A second use in mid-swing sets the same flags again, as the state has not flipped yet.
  animator->setBool("open", isGateClose);
  animator->setBool("close", !isGateClose);
}

void CarDoors::AnimationCompleteEvent() { FinishSwing(true); }

// The other end event: it also plays the sound source's own clip and never boards the car.
void CarDoors::AnimComplete() {
  if (auto* sound = object().getComponent<dl::AudioSource>()) sound->play();
  FinishSwing(false);
}

void CarDoors::FinishSwing(bool mayBoard) {
  // Read before the flip: a door that was closed has now opened and takes sound 0, a closing one
  // sound 1.
  bool opened = isGateClose;
  PlayDoorSound(opened ? 0 : 1);
  isGateOpen = opened;
  isGateClose = !opened;
  if (opened && mayBoard && isDrivingSeatDoor)
    if (GameController* gc = GameController::Instance()) gc->PlayerGetInTheCar();
}

void CarDoors::PlayDoorSound(size_t index) {
  auto* sound = object().getComponent<dl::AudioSource>();
  if (sound && index < doorSounds.size()) sound->playOneShot(doorSounds[index]);
}

DL_COMPONENT(CarDoors) {
  cls.field("itemName", &CarDoors::itemName)
      .field("doorSounds", &CarDoors::doorSounds)
      .field("isGateOpen", &CarDoors::isGateOpen)
      .field("isGateClose", &CarDoors::isGateClose)
      .field("isDrivingSeatDoor", &CarDoors::isDrivingSeatDoor)
      .op("PickUpItem", &CarDoors::PickUpItem)
      .op("AnimationCompleteEvent", &CarDoors::AnimationCompleteEvent)
      .op("AnimComplete", &CarDoors::AnimComplete);
}
