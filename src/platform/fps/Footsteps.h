#pragma once
// The player's footsteps: a step sounds from the player's own audio source every
// `strideLength` metres walked on the ground, left and right feet a little apart
// in pitch. Nothing sounds while the player rides in the car, falls or jumps, or
// is put somewhere else at once.
#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/Math.h"

namespace dl {

struct AudioClip;

class Footsteps : public Component {
 public:
  const AudioClip* clip = nullptr;
  float strideLength = 1.5f;  ///< Metres between two steps.
  UnitFloat volume = 0.7f;

  int steps() const { return steps_; }

  void update() override;
  void originShifted(Vec3 by) override { last_ -= by; }

 private:
  bool walking() const;
  void step();

  Vec3 last_;
  bool placed_ = false;
  float walked_ = 0;
  int steps_ = 0;
};

}  // namespace dl
