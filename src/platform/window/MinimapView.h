#pragma once
// Draws the minimap kit: a north-up top-down view around the followed target,
// each nearby shape as its footprint in its own colour (higher shapes over lower
// ones; a model by its renderer's stand-in shape), markers as their icons, and the
// target as an arrow pointing where it faces.
#include "platform/ui/Widget.h"

struct ImDrawList;

namespace dl {

class Minimap;
class RenderList;
class TextureCache;

class MinimapView {
 public:
  /// Where a map that is not part of a canvas goes: the top-right corner, below the buttons.
  static Rect defaultRect(Point2 canvas);

  /// `screen` is the map's rectangle in window pixels.
  static void draw(ImDrawList& list, const Minimap& map, const RenderList& world, const Rect& screen,
                   TextureCache& textures);
};

}  // namespace dl
