/*
 * Reads and saves the pixels of a captured frame, and holds the pointer to the current screen,
 * which it does not own.
 */
#include "platform/window/Screen.h"

#include <stb_image_write.h>

namespace dl {

namespace {
Screen* g_screen = nullptr;
}

Color Frame::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Three bytes a pixel, row by row: in a frame 4 wide, pixel (1, 2) starts at byte 27.
  const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

bool Frame::writePng(const std::filesystem::path& file) const {
  if (width <= 0 || height <= 0) return false;
  return stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

Screen* Screen::current() { return g_screen; }
void Screen::setCurrent(Screen* screen) { g_screen = screen; }

}  // namespace dl
