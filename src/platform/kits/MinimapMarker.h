#pragma once
// Marks an object to be drawn on the minimap with an icon of a given size, or
// without an icon as a dot of its colour.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Resources.h"

namespace dl {

class MinimapMarker : public Component {
 public:
  const Picture* icon = nullptr;
  float size = 8;  // icon edge in map pixels
  Color color{1, 1, 1, 0.9f};
};

}  // namespace dl
