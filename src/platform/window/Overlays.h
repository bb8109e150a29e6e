#pragma once
// The window's own panels over the game: the controls help (F1) and the
// frame-time figures of --stats.
#include <string>

namespace dl {

struct FrameTimes;

/// Frame times averaged over half-second spans, and over the whole run.
class FrameStats {
 public:
  /// One frame took `wall` seconds in all, of which `render` drawing it.
  void add(double wall, const FrameTimes& engine, double render);

  /// "frames=N fps=F logic=Lms physics=Pms navigation=Nms render=Rms", over the whole run.
  std::string summary() const;
  void drawOverlay() const;

 private:
  struct Sums {
    double frames = 0, wall = 0, logic = 0, physics = 0, navigation = 0, render = 0;
    void add(const Sums& o);
  };
  /// The last full span, or the one under way before the first is full.
  const Sums& onScreen() const { return shown_.frames > 0 ? shown_ : current_; }
  Sums current_, shown_, total_;
};

class HelpPanel {
 public:
  bool open = false;
  void draw() const;
};

}  // namespace dl
