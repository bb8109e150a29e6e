#pragma once
// Opens web and store pages in the desktop's browser. Only web and store
// addresses pass: an address from a server reply must never start a local
// program or open a local file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

class UrlOpener {
 public:
  /// Starts a program from its argument list (argv[0] looked up on PATH, no
  /// shell); true when the program was started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  explicit UrlOpener(Launcher launcher = spawnDetached);

  /// Hands `url` to xdg-open; false when refused or the launch failed (both logged).
  /// In headless mode an accepted address is only logged.
  bool open(const std::string& url) const;

  /// https, http, market and itms-apps addresses with something after "://".
  static bool accepts(std::string_view url);

  static void setHeadless(bool headless);
  static bool headless();

  /// The default launcher: starts the program without waiting for it; a
  /// background thread reaps it when it exits.
  static bool spawnDetached(const std::vector<std::string>& argv);

 private:
  Launcher launcher_;
};

}  // namespace dl
