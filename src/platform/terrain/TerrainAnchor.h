#pragma once
// Stands its object on the ground of the Terrain its parent carries: when the
// scene loads, its height becomes the ground's under it plus `lift`, so scenery
// set across the relief neither floats nor sinks, whatever the ground's seed.
// A negative lift sinks a trunk's foot a little into a slope.
#include "platform/Component.h"

namespace dl {

class TerrainAnchor : public Component {
 public:
  float lift = 0;

  void awake() override;
};

}  // namespace dl
