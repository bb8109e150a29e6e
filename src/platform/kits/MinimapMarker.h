#pragma once
// Marks an object to be drawn on the minimap with an icon of a given size.
#include "platform/Component.h"
#include "platform/Resources.h"

namespace dl {

class MinimapMarker : public Component {
 public:
  const Picture* icon = nullptr;
  float size = 8;  // icon edge in map pixels
};

}  // namespace dl
