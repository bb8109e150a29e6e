#include "platform/window/Fonts.h"

#include <imgui.h>

#include <filesystem>

namespace dl {

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

ImFont* load(const char* file, float pixels) {
  std::string path = std::string(kFontDir) + file;
  // Checked first because ImGui can assert on a file it cannot open.
  if (!std::filesystem::exists(path)) return nullptr;
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), pixels);
}
}  // namespace

Fonts::Fonts() {
  float sizes[2] = {kSmall, kLarge};
  for (int i = 0; i < 2; ++i) {
    regular_[i] = load("DejaVuSans.ttf", sizes[i]);
    bold_[i] = load("DejaVuSans-Bold.ttf", sizes[i]);
  }
  hasBold_ = bold_[0] && bold_[1];
  if (!regular_[0] || !regular_[1]) {
    ImFont* fallback = ImGui::GetIO().Fonts->AddFontDefault();
    regular_[0] = regular_[1] = fallback;
  }
  // Must follow the fallback above, so that bold borrows a regular font that is already settled.
  if (!hasBold_) bold_[0] = bold_[1] = regular_[0];
}

ImFont* Fonts::pick(bool bold, float pixels) const {
  // The midpoint is 31: heights up to and including 31 use the small font, 32 the large one.
  int i = pixels > (kSmall + kLarge) / 2 ? 1 : 0;
  return bold ? bold_[i] : regular_[i];
}

}  // namespace dl
