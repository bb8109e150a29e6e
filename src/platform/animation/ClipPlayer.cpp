/*
 * Keeps the name and clock of one clip and, while it plays, moves the clock on with game time,
 * wraps or stops it at the clip's length, and poses the model from it. Each update looks the clip
 * up by name again, so a changed list counts from the next update.
 */
#include "platform/animation/ClipPlayer.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"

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

void ClipPlayer::start() {
  if (model) pose_.bind(object(), *model);
}

void ClipPlayer::update() {
  const AnimationClip* clip = playing_ ? find(current_) : nullptr;
  if (!clip) return;
  time_ += Time::deltaTime();
  if (time_ >= clip->length) {
    if (clip->loop && clip->length > 0) {
      // Keeps the overshoot: with length 1.2, a time of 1.5 goes on from 0.3.
      time_ = std::fmod(time_, clip->length);
    } else {
      time_ = clip->length;
      // pose still runs once after this, leaving the model at the clip's end.
      playing_ = false;
    }
  }
  pose();
}

// The model's clip of the current name, at the clip's time; a clip the model
// lacks moves nothing.
void ClipPlayer::pose() {
  if (!pose_.model()) return;
  if (const ModelAnimation* a = pose_.model()->animation(current_)) pose_.apply(*a, static_cast<float>(time_));
}

DL_COMPONENT(ClipPlayer) { cls.field("clips", &ClipPlayer::clips).field("model", &ClipPlayer::model); }

}  // namespace dl
