/*
 * Keeps the name of one clip and its running time, which update() advances until the clip ends or
 * wraps.
 */
#include "platform/animation/ClipPlayer.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace dl {

const AnimationClip* ClipPlayer::find(const std::string& name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool ClipPlayer::play(const std::string& name) {
  if (!find(name)) {
    Log::write(object().path() + " has no animation clip " + name);
    return false;
  }
  if (isPlaying(name)) return true;
  current_ = name;
  time_ = 0;
  playing_ = true;
  return true;
}

void ClipPlayer::update() {
  // The clip is looked up by name each frame, so no pointer into the public list outlives a change
  // to it.
  const AnimationClip* clip = playing_ ? find(current_) : nullptr;
  if (!clip) return;
  time_ += Time::deltaTime();
  if (time_ < clip->length) return;
  if (clip->loop && clip->length > 0) {
    // Keeps the overshoot: length 1.2 at time 2.5 continues at 0.1.
    time_ = std::fmod(time_, clip->length);
  } else {
    time_ = clip->length;
    playing_ = false;
  }
}

DL_COMPONENT(ClipPlayer) { cls.field("clips", &ClipPlayer::clips); }

}  // namespace dl
