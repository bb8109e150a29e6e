#include "platform/window/Fonts.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>

namespace dl {

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

ImFont* loadFace(const char* file, float pixels) {
  std::string path = std::string(kFontDir) + file;
  if (!std::filesystem::exists(path)) return nullptr;
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), pixels);
}
}  // namespace

Fonts::Fonts() { load(1); }

void Fonts::fitScale(float scale) {
  // Small changes (a window dragged a few pixels wider) keep the glyphs they have.
  if (scale <= 0 || std::fabs(scale - scale_) < 0.1f * scale_) return;
  // Before the first interface frame there is no texture yet: that frame makes it.
  bool uploaded = ImGui::GetIO().Fonts->TexID != nullptr;
  if (uploaded) ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui::GetIO().Fonts->Clear();
  load(scale);
  if (uploaded) ImGui_ImplOpenGL3_CreateFontsTexture();
}

void Fonts::load(float scale) {
  scale_ = scale;
  float sizes[2] = {kSmall * scale, kLarge * scale};
  for (int i = 0; i < 2; ++i) {
    regular_[i] = loadFace("DejaVuSans.ttf", sizes[i]);
    bold_[i] = loadFace("DejaVuSans-Bold.ttf", sizes[i]);
  }
  hasBold_ = bold_[0] && bold_[1];
  if (!regular_[0] || !regular_[1]) {
    ImFont* fallback = ImGui::GetIO().Fonts->AddFontDefault();
    regular_[0] = regular_[1] = fallback;
  }
  if (!hasBold_) bold_[0] = bold_[1] = regular_[0];
}

ImFont* Fonts::pick(bool bold, float pixels) const {
  int i = pixels > (kSmall + kLarge) / 2 * scale_ ? 1 : 0;
  return bold ? bold_[i] : regular_[i];
}

}  // namespace dl
