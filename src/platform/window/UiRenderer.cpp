/*
 * Turns laid-out widgets into ImGui draw-list calls, one frame at a time. draw() stores the list
 * and the frame's state in members, which the other drawing methods read, so those run only from
 * within it. UiLayout hands over each widget with its rectangle in reference pixels; drawObject()
 * scales that to window pixels, works out alpha and pop-up scale, and picks a drawing method by
 * component type. Plain texts and input fields both end in drawRuns(), which lays text out in
 * reference pixels and draws it in window pixels.
 */
#include "platform/window/UiRenderer.h"

#include <imgui.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/kits/Minimap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/window/Fonts.h"
#include "platform/window/MinimapView.h"
#include "platform/window/TextLayout.h"
#include "platform/window/TextureCache.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

ImU32 colourOf(Color c, float alpha) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a * alpha}); }

Color mix(Color c, float toward, float amount) {
  auto m = [&](float v) { return v + (toward - v) * amount; };
  return {m(c.r), m(c.g), m(c.b), c.a};
}

bool inCanvas(const Object& o) { return o.getComponentInParent<Canvas>() != nullptr; }

// A widget follows its own scale and its ancestors', each about its laid-out
// middle, so that a box pops up with its text inside it (the trader's coins and
// demands); where it takes clicks stays its laid-out place. `zoom` is how much
// its text grows with it.
Rect popped(const Object& o, Rect r, float pixelScale, float& zoom) {
  zoom = 1;
  // The walk ends at the canvas's object, whose own scale is not applied here.
  for (const Object* a = &o; a && !a->getComponent<Canvas>(); a = a->parent()) {
    Vec3 s = a->localScale();
    if (s.x == 1 && s.y == 1) continue;
    Rect laid = UiLayout::rectOf(*a);
    float middleX = (laid.x + laid.width * 0.5f) * pixelScale, middleY = (laid.y + laid.height * 0.5f) * pixelScale;
    // Scales about the middle of the object that carries the scale, not of `r`, so a child also
    // moves away from its parent's middle. With the middle at 100, a box from 80 to 120 scaled by
    // 1.5 starts at 100 - 20 * 1.5 = 70 and is 60 wide.
    r = {middleX + (r.x - middleX) * s.x, middleY + (r.y - middleY) * s.y, r.width * s.x, r.height * s.y};
    // Text has one size for both axes, so it follows the smaller scale and still fits a box
    // stretched unevenly.
    zoom *= std::min(s.x, s.y);
  }
  return r;
}

}  // namespace

void UiRenderer::draw(ImDrawList& list, const InterfaceState& state) {
  list_ = &list;
  state_ = state;
  // Maps outside any canvas go over the game's own interface but under overlays.
  UiLayout::visit(UiLayer::Hud, [&](Object& o, const Rect& r) { drawObject(o, r); });
  drawLooseMaps();
  UiLayout::visit(UiLayer::Overlays, [&](Object& o, const Rect& r) { drawObject(o, r); });
}

void UiRenderer::drawObject(Object& object, const Rect& rect) {
  float alpha = CanvasGroup::alphaOf(object);
  // Nearly transparent widgets are dropped before any layout or texture work.
  if (alpha <= 0.001f || (state_.panelAsks && CanvasGroup::hiddenUnderPanelsAt(object))) return;
  Rect px{rect.x * state_.scale, rect.y * state_.scale, rect.width * state_.scale, rect.height * state_.scale};
  float zoom = 1;
  Rect shown = popped(object, px, state_.scale, zoom);
  // Components draw in their order on the object, so a later one covers an earlier one. Images and
  // texts use the popped rectangle; fields and maps use the laid-out one.
  for (auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get())) drawImage(*image, shown, alpha);
    else if (auto* text = dynamic_cast<const Text*>(c.get())) drawText(*text, shown, zoom, alpha);
    else if (auto* field = dynamic_cast<const InputField*>(c.get())) drawField(*field, px, alpha);
    else if (auto* map = dynamic_cast<const Minimap*>(c.get()); map && state_.world)
      MinimapView::draw(*list_, *map, *state_.world, px, textures_);
  }
}

void UiRenderer::drawImage(const Image& image, const Rect& r, float alpha) {
  Color colour = image.color;
  // The tint comes from a Button on the image's own object; an image on a child of the button
  // keeps its colour.
  if (const Button* button = image.object().getComponent<Button>()) {
    if (!button->isPressable()) {
      colour = mix(colour, 0, 0.22f);
      // A button that cannot be pressed is darkened and also drawn at half its alpha; this test
      // comes first, so hovering does not change it.
      alpha *= 0.5f;
    } else if (button == state_.held && button == state_.hovered) {
      // The pressed look needs the pointer still over the held button; dragging off it brings back
      // the plain colour.
      colour = mix(colour, 0, 0.22f);
    } else if (button == state_.hovered) {
      colour = mix(colour, 1, 0.12f);
    }
  }
  float fill = image.fillAmount;
  if (fill <= 0 || colour.a * alpha <= 0.001f) return;
  // The fill cuts the right edge here and the texture's u range below by the same share, so a
  // picture is cropped rather than squeezed: at 0.25, a 200 pixel wide image shows its left
  // quarter in 50 pixels.
  ImVec2 min{r.x, r.y}, max{r.x + r.width * fill, r.y + r.height};
  // Texture 0 means there is no picture to draw, and the rectangle is filled with the flat colour
  // instead.
  unsigned texture = image.sprite ? textures_.texture(*image.sprite) : 0;
  if (texture)
    list_->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), min, max, {0, 0}, {fill, 1},
                    colourOf(colour, alpha));
  else
    list_->AddRectFilled(min, max, colourOf(colour, alpha));
}

namespace {
// The field's text child, if it has one, is where its text shows, in that child's style.
const Text* displayOf(const InputField& field) {
  // Looks at direct children only and takes the first active one with a Text; null makes
  // drawField() use its built-in style.
  const Object& o = field.object();
  for (size_t i = 0; i < o.childCount(); ++i)
    if (const Text* t = o.child(i)->getComponent<Text>(); t && o.child(i)->activeSelf()) return t;
  return nullptr;
}
}  // namespace

void UiRenderer::drawText(const Text& text, const Rect& r, float zoom, float alpha) {
  // A field's display text is left to drawField(), which adds the caret; drawing it here too would
  // show it twice.
  const Object* parent = text.object().parent();
  if (const InputField* field = parent ? parent->getComponent<InputField>() : nullptr; field && displayOf(*field) == &text)
    return;  // drawn by its field
  drawRuns(text.runs(), static_cast<float>(text.fontSize), text.alignment, r, zoom, alpha);
}

void UiRenderer::drawRuns(const std::vector<TextRun>& runs, float size, TextAlignment alignment, const Rect& r,
                          float zoom, float alpha) {
  // Dividing the box by scale and zoom together keeps the layout the same while a widget pops: at
  // scale 2 and zoom 1.5, a box 300 pixels wide is still laid out as 100 units, so lines do not
  // break differently during the animation.
  float scale = state_.scale * zoom;
  auto measure = [&](std::string_view s, const TextStyle& style, float pixels) {
    // Measures with the font picked for the final pixel size, then converts back to layout units,
    // so that line breaks match the glyphs drawn below.
    ImFont* font = fonts_.pick(style.bold, pixels * scale);
    return font->CalcTextSizeA(pixels * scale, FLT_MAX, 0, s.data(), s.data() + s.size()).x / scale;
  };
  for (const PlacedText& p : TextLayout::layout(runs, size, r.width / scale, r.height / scale, alignment, measure)) {
    float pixels = p.size * scale;
    ImFont* font = fonts_.pick(p.style.bold, pixels);
    // Half of the extra line spacing goes above the glyphs, which centres them in their line.
    ImVec2 at{r.x + p.x * scale, r.y + p.y * scale + pixels * (TextLayout::kLineSpacing - 1) / 2};
    ImU32 colour = colourOf(p.style.color, alpha);
    list_->AddText(font, pixels, at, colour, p.text.c_str());
    // Without a bold font, a second copy one pixel to the right thickens the strokes.
    if (p.style.bold && !fonts_.hasBold()) list_->AddText(font, pixels, {at.x + 1, at.y}, colour, p.text.c_str());
  }
}

void UiRenderer::drawField(const InputField& field, const Rect& r, float alpha) {
  bool focused = &field == state_.focused;
  // The caret is part of the string, so layout places it right after the last character.
  std::string shown = field.text + (focused && state_.caretOn ? "|" : "");
  if (const Text* display = displayOf(field)) {
    // The text goes in the child's own rectangle, not the field's, and at zoom 1.
    Rect d = UiLayout::rectOf(display->object());
    Rect px{d.x * state_.scale, d.y * state_.scale, d.width * state_.scale, d.height * state_.scale};
    TextStyle style{display->color, false, false, display->fontSize};
    drawRuns({{shown, style}}, static_cast<float>(display->fontSize), display->alignment, px, 1, alpha);
  } else {
    TextStyle style{{0.1f, 0.1f, 0.1f, 1}, false, false, 0};
    Rect inner{r.x + 8 * state_.scale, r.y, r.width - 16 * state_.scale, r.height};
    // The size is 55% of the field's height in reference pixels, at most 28: a height of 40 gives
    // 22, and 60 gives 28 instead of 33.
    drawRuns({{shown, style}}, std::min(r.height / state_.scale * 0.55f, 28.0f), TextAlignment::Left, inner, 1, alpha);
  }
  // The focus outline comes last, over the text, and stays 2 window pixels thick at any scale.
  if (focused) list_->AddRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, colourOf({0.3f, 0.6f, 1, 1}, alpha), 0, 0, 2);
}

void UiRenderer::drawLooseMaps() {
  if (!state_.world) return;
  Rect corner = MinimapView::defaultRect(UiLayout::canvasSize());
  Rect px{corner.x * state_.scale, corner.y * state_.scale, corner.width * state_.scale, corner.height * state_.scale};
  Engine::current().forEachComponent([&](Component& c) {
    // Maps inside a canvas are skipped because drawObject() draws them at their own place; the
    // others share the default corner.
    if (auto* map = dynamic_cast<Minimap*>(&c); map && !inCanvas(map->object()))
      MinimapView::draw(*list_, *map, *state_.world, px, textures_);
  });
}

}  // namespace dl
