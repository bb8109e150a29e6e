#pragma once
// The window's own panel over the game: the controls help (F1).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/FrameStats.h"

namespace dl {

/// The controls help: a window over everything with a Close button, listing the
/// keys the window handles and every key binding the game's scenes give, each by the
/// key the player has set for it, and the gamepad's buttons. While it is open it
/// dims the screen and takes every click; F1, Escape and a click outside close it.
/// A scene's bindings of F1, the help's own key, are buttons on it instead ("Show
/// the tutorials again"): a press fires the binding and closes the help.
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
