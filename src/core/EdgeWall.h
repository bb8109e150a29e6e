#pragma once
// A wall across an end of a road section, standing only while no ground lies
// beyond it: where the next section joins on, the way is open; where the section
// ends over nothing (the front one not yet placed, the rear one left behind), the
// player and the car are held at the edge instead of falling off it.
#include "platform/Component.h"
#include "platform/Math.h"

class EdgeWall : public dl::Component {
 public:
  /// Where ground is looked for, in the wall's own space.
  dl::Vec3 beyond{0, 0, -7};
  /// Seconds between looks.
  float checkInterval = 0.5f;

  void start() override;
  void update() override;

 private:
  void Check();
  float sinceCheck_ = 0;
};
