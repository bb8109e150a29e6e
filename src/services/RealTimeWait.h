#pragma once
// A routine wait in real (unscaled) time, for the services whose timing must not
// stretch while the game is paused: ads and their retries.
#include "platform/Engine.h"
#include "platform/Routine.h"

inline dl::WaitUntil WaitRealSeconds(float seconds) {
  double end = dl::Engine::current().unscaledTime() + seconds;
  return dl::WaitUntil{[end] { return dl::Engine::current().unscaledTime() >= end; }};
}
