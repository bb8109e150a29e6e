#pragma once
// The window's own panels over the game: the controls help (F1) and the
// frame-time figures of --stats.
#include <filesystem>
#include <string>
#include <vector>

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

/// The controls help: a window over everything with a Close button, listing the
/// keys the window handles and every key binding the game's scenes give, each by the
/// key the player has set for it, and the gamepad's buttons. While it is open it
/// takes every click; F1 and Escape close it. A scene's bindings of F1, the help's
/// own key, are buttons on it instead ("Show the tutorials again"): a press fires the
/// binding and closes the help.
class HelpPanel {
 public:
  static constexpr const char* kHelpKey = "F1";

  /// A key and what it does; a row with no key heads the rows after it.
  struct Row {
    std::string key, what;
    bool operator==(const Row&) const = default;
  };

  bool open = false;
  /// Reads the key bindings of every scene file given (and the files they include).
  void listBindingsOf(const std::vector<std::filesystem::path>& sceneFiles);
  void draw();
  /// The keyboard's rows, by the keys as the player has them now.
  std::vector<Row> keyRows() const;

 private:
  void readBindings(const std::filesystem::path& file, int depth);
  std::vector<Row> bindings_;
};

}  // namespace dl
