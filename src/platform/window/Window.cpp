/*
 * Owns the SDL window, its OpenGL context and the ImGui context with its two backends. The
 * constructor builds them in order of dependence and the destructor takes them down in reverse. A
 * frame runs beginInterface(), the ImGui calls, drawInterface() and then swap(), with readPixels()
 * before the swap if the picture is wanted. The remaining methods pass size, icon, vsync and
 * display mode to SDL, in the order of calls it needs.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace dl {

namespace {

// SDL falls back on drivers that show nothing when no display answers; a game that
// nobody can see is no game, so those run only when SDL_VIDEODRIVER asks for them.
bool invisibleDriver(const char* name) {
  // SDL reports a null driver name while video is not initialised, and strcmp must not be given
  // one.
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

void refuseUnaskedInvisibleDriver() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Throws only if SDL ended on an invisible driver that the variable does not name: "dummy" with
  // the variable unset is refused, while "offscreen" asked for by name goes on.
  if (!invisibleDriver(SDL_GetCurrentVideoDriver()) || (asked && invisibleDriver(asked))) return;
  // The destructor does not run when the constructor throws, so video is shut down here first.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  throw WindowError("no display (neither DISPLAY nor WAYLAND_DISPLAY answers; SDL_VIDEODRIVER=offscreen draws unseen)");
}

}  // namespace

Window::Window(const std::string& title, int width, int height) {
  // The window's class on X11 and its application id on Wayland: the desktop entry's name,
  // so the desktop groups the window under the game's entry and icon.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  // The last argument 0 keeps a value the user has already set. Both variables must be in place
  // before SDL_Init, as SDL reads them when video starts.
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowError(std::string("no display: ") + SDL_GetError());
  refuseUnaskedInvisibleDriver();
  // These attributes must precede SDL_CreateWindow and SDL_GL_CreateContext, which read them;
  // setting them later would not change this window or context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) throw WindowError(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(1);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null name stops ImGui from reading and writing its imgui.ini file.
  io.IniFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the pointer is the game's to hide
  ImGui::StyleColorsDark();
  // Both backends attach to the current ImGui context, so it is created first; the shader version
  // matches the 3.3 core context asked for above.
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

Window::~Window() {
  // The backends go first: the OpenGL one deletes its GL objects, which needs the GL context
  // alive, and both keep their data in the ImGui context.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::pixelWidth() const {
  int w = 0, h = 0;
  // Counts pixels, where pointWidth() counts points: on a display with two pixels per point, 1600
  // here is 800 there. The floor of 1 lets callers divide by the size even if SDL reports 0.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(w, 1);
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return std::max(h, 1);
}

int Window::pointWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return std::max(w, 1);
}

void Window::beginInterface() {
  // The backends go before ImGui::NewFrame(), which uses the display size, elapsed time and input
  // they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void Window::drawInterface() {
  // Render() closes the frame and builds the data that GetDrawData() returns, so it must come
  // first.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

Frame Window::readPixels() const {
  Frame f;
  f.width = pixelWidth();
  f.height = pixelHeight();
  f.rgb.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 3);
  // By default OpenGL pads each row to a multiple of 4 bytes. A row 5 pixels wide takes 15 bytes
  // and would be written as 16, shifting the rows and running past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads the back buffer, whose contents are undefined once swapped, so capture comes before
  // swap().
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, f.width, f.height, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
  // OpenGL gives the bottom row first.
  size_t row = static_cast<size_t>(f.width) * 3;
  // Swaps rows from both ends inward: of 5 rows, 0 trades with 4 and 1 with 3, and the middle one
  // stays.
  for (int y = 0; y < f.height / 2; ++y)
    std::swap_ranges(f.rgb.begin() + static_cast<long>(y * row), f.rgb.begin() + static_cast<long>((y + 1) * row),
                     f.rgb.begin() + static_cast<long>((f.height - 1 - y) * row));
  return f;
}

void Window::setIcon(const std::filesystem::path& png) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(png.string().c_str(), &width, &height, &channels, 4),
                                                  stbi_image_free);
  if (!pixels) return;
  // The surface borrows the pixels without copying them, so `pixels` must outlive it. The 4
  // channels forced at loading match the 32-bit format and the row length of width * 4. SDL keeps
  // its own copy of the icon, so both can go afterwards.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void Window::setFullScreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void Window::setDisplay(DisplayMode mode, WindowSize size) {
  if (mode == DisplayMode::Borderless) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Leaves full screen first so that the new size applies to an ordinary window, even when full
  // screen follows again below.
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, size.width, size.height);
  if (mode == DisplayMode::Windowed) {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  // A mode the size of the desktop's changes nothing but risks a blank screen: fill the desktop instead.
  SDL_DisplayMode want{0, size.width, size.height, 0, nullptr}, nearest{}, desktop{};
  // SDL gives a negative index on failure; the first display is used then.
  int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  bool found = SDL_GetClosestDisplayMode(display, &want, &nearest) && SDL_GetDesktopDisplayMode(display, &desktop) == 0;
  bool ownMode = found && (nearest.w != desktop.w || nearest.h != desktop.h);
  // The tests run left to right and stop at the first failure, so with no mode found, the
  // desktop's own size, or a refused mode or switch, the window ends up filling the desktop.
  // Asking for 1920 × 1080 on a desktop of that size takes this path.
  if (!ownMode || SDL_SetWindowDisplayMode(window_, &nearest) != 0 ||
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::minimised() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// SDL's desktop full-screen flag contains the bit of the plain one, so this holds for both kinds
// of full screen.
bool Window::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

}  // namespace dl
