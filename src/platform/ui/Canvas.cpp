/*
 * Gathers the outermost canvases of the current engine and sorts them into drawing order.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/StableSort.h"

namespace dl {

std::vector<Canvas*> Canvas::drawOrder() {
  std::vector<Canvas*> out;
  Engine::current().forEachComponent([&](Component& c) {
    auto* canvas = dynamic_cast<Canvas*>(&c);
    Object* parent = c.object().parent();
    // The search starts at the parent, since one from the object itself could find this very
    // canvas.
    if (canvas && !(parent && parent->getComponentInParent<Canvas>())) out.push_back(canvas);
  });
  // Orders 5, 0, 5 come out as 0, then the first 5, then the second.
  stableSort(out, [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

DL_COMPONENT(Canvas) { cls.field("sortOrder", &Canvas::sortOrder); }

}  // namespace dl
