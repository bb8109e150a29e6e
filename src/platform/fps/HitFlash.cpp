/*
 * Lights up a whole object tree: the op "KillAnimal" runs flash(), which walks from this object
 * down through its children.
 */
#include "platform/fps/HitFlash.h"

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/render/MeshRenderer.h"

namespace dl {

namespace {
void flashAll(Object& o, Color color, float seconds) {
  for (MeshRenderer* r : o.getComponents<MeshRenderer>()) r->flash(color, seconds);
  // Grandchildren and deeper are reached too, since each child repeats the walk.
  for (size_t i = 0; i < o.childCount(); ++i) flashAll(*o.child(i), color, seconds);
}
}  // namespace

void HitFlash::flash() { flashAll(object(), color, seconds); }

DL_COMPONENT(HitFlash) {
  cls.field("color", &HitFlash::color).field("seconds", &HitFlash::seconds).op("KillAnimal", &HitFlash::flash);
}

}  // namespace dl
