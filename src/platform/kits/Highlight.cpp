/*
 * Keeps a shared list of the Highlight components in the engine, gathered again only when its live
 * set has changed.
 */
#include "platform/kits/Highlight.h"

#include "platform/Engine.h"
#include "platform/Registration.h"

namespace dl {

const std::vector<Ref<Highlight>>& Highlight::live(const Engine& engine) {
  static std::uint64_t gathered = 0;
  static std::vector<Ref<Highlight>> highlights;
  // While liveSet() still gives the value of the last gathering, the walk over every component is
  // saved.
  if (gathered == engine.liveSet()) return highlights;
  highlights.clear();
  engine.forEachComponent([&](Component& c) {
    if (auto* highlight = dynamic_cast<Highlight*>(&c)) highlights.emplace_back(highlight);
  });
  gathered = engine.liveSet();
  return highlights;
}

DL_COMPONENT(Highlight) {
  cls.field("isOn", &Highlight::isOn)
      .field("color", &Highlight::color)
      .op("SwitchOff", &Highlight::SwitchOff)
      .op("SwitchOn", &Highlight::SwitchOn);
}

}  // namespace dl
