/*
 * Turns a quality step into its fixed settings, and a name into its step.
 */
#include "platform/render/RenderQuality.h"

namespace dl {

RenderQuality RenderQuality::of(Quality q) {
  switch (q) {
    case Quality::Low: return {1024, 50, 1, 0, false, 6, 0.35f};
    case Quality::Medium: return {2048, 80, 4, 0, true, 1, 0.7f};
    case Quality::High: return {4096, 120, 4, 4, false, 1, 1};
  }
  return {};
}

std::optional<Quality> RenderQuality::named(const std::string& name) {
  // The index is cast straight to the enum, so names and enumerators must keep one order.
  for (size_t i = 0; i < kQualityNames.size(); ++i)
    if (name == kQualityNames[i]) return static_cast<Quality>(i);
  return std::nullopt;
}

}  // namespace dl
