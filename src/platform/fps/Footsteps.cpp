/*
 * Adds up the level distance the object moves from frame to frame and sounds a clip for each
 * stride; walking() decides which frames count, and step() picks the pitch and plays.
 */
#include "platform/fps/Footsteps.h"

#include "platform/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/fps/FirstPersonController.h"
#include "platform/fps/FirstPersonHost.h"
#include "platform/physics/CharacterMover.h"

namespace dl {

namespace {
// Further than this in one frame is a move of the player, not a step.
constexpr float kLongestStep = 2.0f;
}  // namespace

bool Footsteps::walking() const {
  if (FirstPersonHost::playerInCar()) return false;
  if (auto* fps = object().getComponent<FirstPersonController>(); fps && fps->inCar()) return false;
  auto* mover = object().getComponent<CharacterMover>();
  return !mover || mover->isGrounded();
}

void Footsteps::update() {
  Vec3 here = object().position();
  Vec3 moved = here - last_;
  moved.y = 0;
  float distance = moved.magnitude();
  bool counts = placed_ && walking() && distance < kLongestStep;
  // The place is noted even on frames that don't count, so a ride, a fall or a move elsewhere is
  // not added once walking resumes.
  last_ = here;
  placed_ = true;
  if (!counts) return;
  walked_ += distance;
  if (walked_ < strideLength) return;
  // The rest carries over: 1.6 m walked at a stride of 1.5 leaves 0.1 for the next step.
  walked_ -= strideLength;
  step();
}

void Footsteps::step() {
  ++steps_;
  auto* source = object().getComponent<AudioSource>();
  if (!source || !clip || !source->isActiveAndEnabled()) return;
  source->pitch = steps_ % 2 ? 0.95f : 1.05f;
  source->volume = volume;
  source->playOneShot(clip);
}

DL_COMPONENT(Footsteps) {
  cls.field("clip", &Footsteps::clip).field("strideLength", &Footsteps::strideLength).field("volume", &Footsteps::volume);
}

}  // namespace dl
