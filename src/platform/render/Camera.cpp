/*
 * Lists the engine's cameras in drawing order and picks the field of view a camera shows.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/StableSort.h"
#include "platform/settings/Settings.h"

namespace dl {

std::vector<Camera*> Camera::drawOrder() {
  std::vector<Camera*> out;
  Engine::current().forEachComponent([&](Component& c) {
    if (auto* camera = dynamic_cast<Camera*>(&c)) out.push_back(camera);
  });
  // Lower depth comes first; cameras of equal depth keep the order in which forEachComponent
  // visited them.
  stableSort(out, [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

float Camera::shownFieldOfView() const {
  // Read at each call, so a changed setting shows without touching the camera's own fieldOfView.
  return followsSettings ? static_cast<float>(Settings::current().fieldOfView) : fieldOfView;
}

DL_COMPONENT(Camera) {
  cls.field("fieldOfView", &Camera::fieldOfView)
      .field("followsSettings", &Camera::followsSettings)
      .field("near", &Camera::nearClip)
      .field("far", &Camera::farClip)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask);
}

}  // namespace dl
