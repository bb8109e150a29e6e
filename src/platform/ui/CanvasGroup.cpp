/*
 * Answers questions about an object by walking from it up to the root and folding the enabled
 * groups met into one value. Nothing is cached, so a changed group counts from the next question
 * on.
 */
#include "platform/ui/CanvasGroup.h"

namespace dl {

namespace {
// Visits the object's own groups first, then each ancestor's, skipping disabled ones.
template <typename F>
void forEachGroup(const Object& object, F&& f) {
  for (const Object* o = &object; o; o = o->parent())
    for (CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->enabled()) f(*g);
}
}  // namespace

float CanvasGroup::alphaOf(const Object& object) {
  // With no group the result stays 1; a group at 0.5 inside another at 0.5 gives 0.25.
  float alpha = 1;
  forEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
  return alpha;
}

bool CanvasGroup::allowsInteraction(const Object& object) {
  bool allowed = true;
  forEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
  return allowed;
}

bool CanvasGroup::blocksRaycastsAt(const Object& object) {
  bool blocks = true;
  forEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
  return blocks;
}

bool CanvasGroup::hiddenUnderPanelsAt(const Object& object) {
  // Starts false, unlike the two checks above: there every group must agree, here one is enough.
  bool hidden = false;
  forEachGroup(object, [&](const CanvasGroup& g) { hidden = hidden || g.hiddenUnderPanels; });
  return hidden;
}

DL_COMPONENT(CanvasGroup) {
  cls.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("hiddenUnderPanels", &CanvasGroup::hiddenUnderPanels);
}

}  // namespace dl
