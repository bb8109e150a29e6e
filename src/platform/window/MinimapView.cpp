/*
 * Paints a north-up map from above, centred on the object the map follows, using the shapes and
 * lights of the render list. One projection, built from the target's position and the rectangle's
 * width, is shared by shapes and markers, so they agree on place and scale. Layers go on in a
 * fixed order: ground, shapes from low to high, markers, arrow, frame. No state is kept between
 * calls.
 */
#include "platform/window/MinimapView.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/StableSort.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/render/RenderList.h"
#include "platform/window/TextureCache.h"

namespace dl {

namespace {

ImU32 colourOf(Color c, float alpha = 1) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a * alpha}); }

// The map is lit as the world is: in daylight it shows the ground's own colours, at
// night they sink into the night's dark blue, as the view round the player does.
// The markers and the player's arrow stay bright, so they still show.
Color mapLight(const RenderList& world) {
  // The first directional light decides; with none the colours stay as they are. A channel of 1 at
  // intensity 0.5 gives 0.5 * 0.9 + 0.12 = 0.57, and at intensity 0 the floor still leaves 0.12.
  constexpr float kSunShare = 0.9f, kNightFloor = 0.12f;
  for (const LightInstance& l : world.lights) {
    if (l.type != LightType::Directional) continue;
    auto lit = [&](float channel) { return std::clamp(channel * l.intensity * kSunShare + kNightFloor, 0.0f, 1.0f); };
    return {lit(l.color.r), lit(l.color.g), lit(l.color.b), 1};
  }
  return {1, 1, 1, 1};
}

Color litBy(Color c, Color light) { return {c.r * light.r, c.g * light.g, c.b * light.b, c.a}; }

// World x-z to map pixels: east is right, north (+z) is up.
struct MapProjection {
  Vec3 centre;
  ImVec2 middle;
  float pixelsPerMetre;
  ImVec2 operator()(Vec3 world) const {
    return {middle.x + (world.x - centre.x) * pixelsPerMetre, middle.y - (world.z - centre.z) * pixelsPerMetre};
  }
  ImVec2 along(Vec3 v) const { return {v.x * pixelsPerMetre, -v.z * pixelsPerMetre}; }
};

bool isRound(MeshShape s) { return s == MeshShape::Sphere || s == MeshShape::Capsule || s == MeshShape::Cylinder; }

void drawShape(ImDrawList& list, const ShapeInstance& s, const MapProjection& map, Color light) {
  ImVec2 c = map(s.centre);
  ImU32 colour = colourOf(litBy(s.color, light));
  // Half of the model's x and z axes, so centre plus and minus both gives the corners of a shape
  // one unit wide. Their y parts are dropped below, which flattens a tilted shape onto the ground.
  Vec3 x = s.model.column(0) * 0.5f, z = s.model.column(2) * 0.5f;
  if (isRound(s.shape)) {
    list.AddCircleFilled(c, std::max(0.5f, Vec3{x.x, 0, x.z}.magnitude() * map.pixelsPerMetre), colour, 12);
    return;
  }
  ImVec2 u = map.along(x), v = map.along(z);
  list.AddQuadFilled({c.x - u.x - v.x, c.y - u.y - v.y}, {c.x + u.x - v.x, c.y + u.y - v.y},
                     {c.x + u.x + v.x, c.y + u.y + v.y}, {c.x - u.x + v.x, c.y - u.y + v.y}, colour);
}

void drawMarkers(ImDrawList& list, const MapProjection& map, TextureCache& textures) {
  Engine::current().forEachComponent([&](Component& c) {
    auto* marker = dynamic_cast<MinimapMarker*>(&c);
    if (!marker) return;
    ImVec2 p = map(marker->object().position());
    float half = marker->size / 2;
    unsigned texture = marker->icon ? textures.texture(*marker->icon) : 0;
    // Without an icon, or when its texture id is 0, the marker is a dot. Its size is in pixels and
    // does not follow the map's scale.
    if (texture)
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), {p.x - half, p.y - half},
                    {p.x + half, p.y + half});
    else
      list.AddCircleFilled(p, half, colourOf(marker->color), 10);
  });
}

void drawArrow(ImDrawList& list, ImVec2 at, Vec3 forward, float size) {
  Vec3 f = Vec3{forward.x, 0, forward.z}.normalized();
  // A target facing straight up or down has no heading on the ground, so the arrow points north.
  if (f.sqrMagnitude() == 0) f = {0, 0, 1};
  ImVec2 d{f.x, -f.z}, side{-d.y, d.x};
  list.AddTriangleFilled({at.x + d.x * size, at.y + d.y * size},
                         {at.x - d.x * size * 0.6f + side.x * size * 0.6f, at.y - d.y * size * 0.6f + side.y * size * 0.6f},
                         {at.x - d.x * size * 0.6f - side.x * size * 0.6f, at.y - d.y * size * 0.6f - side.y * size * 0.6f},
                         IM_COL32(255, 230, 60, 255));
}

}  // namespace

Rect MinimapView::defaultRect(Point2 canvas) { return {canvas.x - 220, 80, 200, 200}; }

void MinimapView::draw(ImDrawList& list, const Minimap& map, const RenderList& world, const Rect& screen,
                       TextureCache& textures) {
  const Object* target = map.followTarget();
  if (!target) return;
  // At least 1, because the scale divides by it: height 50 on a map 200 pixels wide shows 100
  // metres at 2 pixels each.
  float halfExtent = std::max(map.height, 1.0f);
  MapProjection project{target->position(), {screen.x + screen.width / 2, screen.y + screen.height / 2},
                        screen.width / (2 * halfExtent)};
  ImVec2 min{screen.x, screen.y}, max{screen.x + screen.width, screen.y + screen.height};
  list.PushClipRect(min, max, true);
  const Color light = mapLight(world);
  list.AddRectFilled(min, max, colourOf(litBy({30 / 255.0f, 45 / 255.0f, 30 / 255.0f, 230 / 255.0f}, light)));
  std::vector<const ShapeInstance*> near;
  // The scale comes from the width alone, so a rectangle taller than it is wide sees further north
  // and south than halfExtent; 1.5 allows for that. Adding the radius below keeps a large shape
  // whose centre lies outside.
  float reach = halfExtent * 1.5f;
  for (const auto* kind : {&world.shapes, &world.footprints})
    for (const ShapeInstance& s : *kind) {
      Vec3 d = s.centre - project.centre;
      if (std::max(std::fabs(d.x), std::fabs(d.z)) < reach + s.radius) near.push_back(&s);
    }
  // Lowest first, so that higher shapes are painted over the ones beneath them.
  stableSort(near, [](auto* a, auto* b) { return a->centre.y < b->centre.y; });
  for (const ShapeInstance* s : near) drawShape(list, *s, project, light);
  drawMarkers(list, project, textures);
  drawArrow(list, project.middle, target->forward(), std::max(6.0f, screen.width * 0.05f));
  list.PopClipRect();
  list.AddRect(min, max, IM_COL32(255, 255, 255, 160), 0, 0, 2);
}

}  // namespace dl
