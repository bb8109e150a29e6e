#pragma once
// The frame-time figures of --stats: averages over half-second spans for the
// overlay, and over the whole run for the summary, with the 95th and 99th
// percentiles and the worst frame (from a fixed histogram, so an hour's run costs
// no more memory than a minute's) and, when the renderer counted them, the samples
// drawn per pixel and the shadow map's work.
#include <array>
#include <string>

namespace dl {

struct FrameTimes;
struct DrawnWork;

class FrameStats {
 public:
  /// One frame took `wall` seconds in all, of which `render` drawing it.
  void add(double wall, const FrameTimes& engine, double render);
  /// What the renderer counted for the frame just added.
  void addWork(const DrawnWork& work);

  /// "frames=N fps=F logic=Lms physics=Pms navigation=Nms render=Rms p95=Ams p99=Bms worst=Wms",
  /// over the whole run, and "samples_per_pixel=S shadow_texels=T shadow_instances=I" when counted.
  std::string summary() const;
  void drawOverlay() const;

  /// The wall time a frame (seconds) that `share` (0..1) of the frames took at most.
  double percentile(double share) const;

 private:
  struct Sums {
    double frames = 0, wall = 0, logic = 0, physics = 0, navigation = 0, render = 0;
    void add(const Sums& o);
  };
  struct Work {
    double frames = 0, samplesPerPixel = 0, shadowTexels = 0, shadowInstances = 0;
  };
  static constexpr double kBin = 1e-4;  // seconds
  static constexpr size_t kBins = 5000;
  /// The last full span, or the one under way before the first is full.
  const Sums& onScreen() const { return shown_.frames > 0 ? shown_ : current_; }
  Sums current_, shown_, total_;
  Work work_;
  std::array<unsigned, kBins> histogram_{};
  double worst_ = 0;
};

}  // namespace dl
