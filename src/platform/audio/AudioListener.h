#pragma once
// Where the player hears the world from: the pose of the view. A sound placed in
// the world is heard at full loudness within its near distance, falls off as
// near / distance beyond it and fades out to silence at its far distance; it is
// panned between the ears by its direction in the view, so turning the head
// moves it from one side to the other.
#include "platform/Math.h"
#include "platform/audio/AudioMixer.h"

namespace dl {

struct AudioListener {
  Vec3 position;
  Quat rotation;

  /// The ear gains of a sound at `source`.
  EarGains hear(Vec3 source, float nearDistance, float farDistance) const;
  /// How loud a sound is at `distance`, before panning: 1 up to `nearDistance`,
  /// 0 from `farDistance` on.
  static float falloff(float distance, float nearDistance, float farDistance);
};

}  // namespace dl
