#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (functions through
// epoxy) and Dear ImGui on it, which draws the user interface and the overlays.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/settings/Settings.h"
#include "platform/window/Screen.h"

struct SDL_Window;

namespace dl {

/// The game's reverse-DNS id: its desktop entry's name, its metainfo's id, its window's class.
inline constexpr const char* kAppId = "org.dustline.Dustline";

struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Window {
 public:
  /// Throws WindowError when there is no display or no OpenGL 3.3. SDL's off-screen and
  /// dummy drivers count as no display unless SDL_VIDEODRIVER names them.
  Window(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  /// The size of the window's pixels, which may differ from its size in points.
  int pixelWidth() const;
  int pixelHeight() const;
  /// The window's size in the points that mouse positions are given in.
  int pointWidth() const;

  /// Starts a frame of the user interface; every ImGui call goes between this and present().
  void beginInterface();
  /// Draws the user interface over what has been drawn already.
  void drawInterface();
  /// Reads back what has been drawn, before it is shown.
  Frame readPixels() const;
  void swap();
  /// The picture the desktop shows for the window (title bar, task switcher); a file
  /// that cannot be read leaves the desktop's own.
  void setIcon(const std::filesystem::path& png);
  /// Waits for the display's refresh between frames (on by default).
  void setVsync(bool on);
  /// Fills the desktop without changing the display's mode, or goes back to a window.
  void setFullScreen(bool on);
  /// A window of `width` × `height`; the screen at the display mode nearest that size
  /// (the desktop's own where the display will not change); or the desktop, borderless.
  void setDisplay(DisplayMode mode, WindowSize size);
  bool fullScreen() const;
  /// Minimised or hidden: nothing it draws is seen.
  bool minimised() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace dl
