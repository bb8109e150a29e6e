#pragma once
// A pickup's sound, played on the controller's sound source: the pickup hides its
// own object at once, which would cut a sound played on the pickup itself.
#include "platform/Object.h"

class PickupSound {
 public:
  /// Plays the clip of `pickup`'s audio source, if it has one.
  static void Play(const dl::Object& pickup);
};
