#pragma once
// Draws every shown canvas with ImGui, bottom canvas first and each tree in order,
// at the places UiLayout gives, scaled from reference pixels to the window:
// pictures and flat colours filled from the left, rich texts, input fields, the
// minimap, and buttons tinted as the pointer hovers, holds or cannot press them.
#include <vector>

#include "platform/ui/Text.h"

struct ImDrawList;

namespace dl {

class Component;
class Fonts;
class Image;
class InputField;
class Object;
class RenderList;
class TextureCache;
struct Rect;

/// What the interface needs to know about this frame besides the scene.
struct InterfaceState {
  float scale = 1;                   ///< Window pixels per reference pixel.
  const RenderList* world = nullptr;  ///< The shapes, for the minimap.
  const Component* hovered = nullptr;
  const Component* held = nullptr;
  const InputField* focused = nullptr;
  bool caretOn = false;
  bool panelAsks = false;  ///< A panel waits for a click: groups hidden under panels are not drawn.
};

class UiRenderer {
 public:
  UiRenderer(const Fonts& fonts, TextureCache& textures) : fonts_(fonts), textures_(textures) {}
  void draw(ImDrawList& list, const InterfaceState& state);

 private:
  void drawObject(Object& object, const Rect& rect);
  void drawImage(const Image& image, const Rect& rect, float alpha);
  void drawText(const Text& text, const Rect& rect, float zoom, float alpha);
  void drawField(const InputField& field, const Rect& rect, float alpha);
  void drawRuns(const std::vector<TextRun>& runs, float size, TextAlignment alignment, const Rect& rect, float zoom,
                float alpha);
  void drawLooseMaps();

  const Fonts& fonts_;
  TextureCache& textures_;
  ImDrawList* list_ = nullptr;
  InterfaceState state_;
};

}  // namespace dl
