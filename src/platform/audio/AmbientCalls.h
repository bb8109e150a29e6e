#pragma once
// An animal's calls: its object's audio source plays its clip now and then, every
// `minInterval` to `maxInterval` seconds of game time, while the object is active.
// The waits draw from a generator of their own, so the calls never change the
// random numbers that the game's behaviour draws.
#include <random>

#include "platform/Component.h"

namespace dl {

class AmbientCalls : public Component {
 public:
  float minInterval = 8;
  float maxInterval = 20;

  /// Seconds until the next call.
  float untilNextCall() const { return wait_; }

  void onEnable() override;
  void update() override;

 private:
  float nextWait();

  std::minstd_rand generator_;
  float wait_ = 0;
};

}  // namespace dl
