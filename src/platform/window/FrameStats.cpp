/*
 * Adds each frame's times to two running sums, a short span for the overlay and the whole run for
 * the summary, and counts its wall time in a histogram. The renderer's counts are summed apart
 * with their own frame count, so frames without them do not dilute those averages. Sums stay in
 * seconds and are divided by the frame count and turned into milliseconds only when shown.
 */
#include "platform/window/FrameStats.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/render/DrawnWork.h"

namespace dl {

void FrameStats::Sums::add(const Sums& o) {
  frames += o.frames;
  wall += o.wall;
  logic += o.logic;
  physics += o.physics;
  navigation += o.navigation;
  render += o.render;
}

void FrameStats::add(double wall, const FrameTimes& engine, double render) {
  Sums frame{1, wall, engine.logic, engine.physics, engine.navigation, render};
  current_.add(frame);
  total_.add(frame);
  // The span closes on the frame that brings it to half a second, so one 0.7 s frame fills a span
  // by itself.
  if (current_.wall >= 0.5) {
    shown_ = current_;
    current_ = {};
  }
  // A negative time is raised to 0 because converting it to an unsigned index is undefined. 16.65
  // ms falls in bin 166, and 0.5 s or more goes in the last, 4999.
  auto bin = static_cast<size_t>(std::max(wall, 0.0) / kBin);
  ++histogram_[std::min(bin, kBins - 1)];
  worst_ = std::max(worst_, wall);
}

void FrameStats::addWork(const DrawnWork& work) {
  if (work.pixelSamples <= 0) return;
  work_.frames += 1;
  work_.samplesPerPixel += work.samplesPerPixel();
  work_.shadowTexels += work.shadowSamples;
  work_.shadowInstances += work.shadowInstances;
}

double FrameStats::percentile(double share) const {
  auto wanted = static_cast<double>(total_.frames) * share;
  double counted = 0;
  for (size_t i = 0; i < kBins; ++i) {
    counted += histogram_[i];
    if (counted >= wanted && counted > 0)  // the last bin holds every longer frame
      return i + 1 < kBins ? std::min(static_cast<double>(i + 1) * kBin, worst_) : worst_;
  }
  return worst_;
}

std::string FrameStats::summary() const {
  double n = std::max(total_.frames, 1.0);
  char line[400];
  int used = std::snprintf(
      line, sizeof line,
      "frames=%.0f fps=%.1f logic=%.2fms physics=%.2fms navigation=%.2fms render=%.2fms p95=%.2fms p99=%.2fms "
      "worst=%.2fms",
      total_.frames, total_.frames / std::max(total_.wall, 1e-9), total_.logic * 1000 / n, total_.physics * 1000 / n,
      total_.navigation * 1000 / n, total_.render * 1000 / n, percentile(0.95) * 1000, percentile(0.99) * 1000,
      worst_ * 1000);
  // snprintf returns the length the whole text needs, so a cut-off line gets nothing appended past
  // the buffer.
  if (work_.frames > 0 && used > 0 && static_cast<size_t>(used) < sizeof line)
    std::snprintf(line + used, sizeof line - static_cast<size_t>(used),
                  " samples_per_pixel=%.2f shadow_texels=%.0f shadow_instances=%.0f", work_.samplesPerPixel / work_.frames,
                  work_.shadowTexels / work_.frames, work_.shadowInstances / work_.frames);
  return line;
}

void FrameStats::drawOverlay() const {
  const Sums& s = onScreen();
  double n = std::max(s.frames, 1.0);
  // On the left edge below the gauges, where the HUD leaves the view free.
  ImGui::SetNextWindowPos({8, ImGui::GetIO().DisplaySize.y * 0.42f}, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                           ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  ImGui::Begin("Frame times", nullptr, flags);
  ImGui::Text("%.1f fps  (%.2f ms a frame)", s.frames / std::max(s.wall, 1e-9), s.wall * 1000 / n);
  ImGui::Text("logic       %6.2f ms", s.logic * 1000 / n);
  ImGui::Text("physics     %6.2f ms", s.physics * 1000 / n);
  ImGui::Text("navigation  %6.2f ms", s.navigation * 1000 / n);
  ImGui::Text("rendering   %6.2f ms", s.render * 1000 / n);
  ImGui::End();
}

}  // namespace dl
