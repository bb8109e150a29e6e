/*
 * Plays the pickup's clip through the controller's audio source, or through the pickup's own
 * source when the controller has none.
 */
#include "interactables/PickupSound.h"

#include "core/GameController.h"
#include "platform/audio/AudioSource.h"

void PickupSound::Play(const dl::Object& pickup) {
  auto* own = pickup.getComponent<dl::AudioSource>();
  if (!own || !own->clip) return;
  GameController* gc = GameController::Instance();
  auto* lasting = gc ? gc->object().getComponent<dl::AudioSource>() : nullptr;
  if (lasting) lasting->playOneShot(own->clip);
  else own->play();
}
