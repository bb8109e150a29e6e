#pragma once
// The car's engine and tyres, heard from the car: the engine's pitch rises with
// the car's speed (and a little more with the throttle held), it grows louder
// under throttle, and the tyres' rumble swells with speed and is silent at rest.
// The two sources are looping, spatial audio sources on the car's objects; they
// sound while the car's object is active.
//
//   { "type": "VehicleSound", "engine": "/Car/Engine", "tyres": "/Car/Tyres" }
#include "platform/Component.h"
#include "platform/Handle.h"

namespace dl {

class AudioSource;
class VehicleController;

class VehicleSound : public Component {
 public:
  Ref<AudioSource> engine;
  Ref<AudioSource> tyres;
  float idlePitch = 0.7f;   ///< Engine pitch standing still.
  float topPitch = 2.2f;    ///< Engine pitch at the car's top speed.
  float throttlePitch = 0.15f;  ///< Added with the throttle fully held.
  float idleVolume = 0.45f;     ///< Engine volume with no throttle; full throttle is 1.
  float tyreVolume = 0.8f;      ///< Tyre volume at top speed.

  /// The engine's pitch at `speed` (m/s, either way) of `topSpeed`, with `throttle` 0..1.
  float enginePitch(float speed, float topSpeed, float throttle) const;
  float engineVolume(float throttle) const;
  float tyreLoudness(float speed, float topSpeed) const;

  void update() override;
};

}  // namespace dl
