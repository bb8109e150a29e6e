/*
 * Outlines highlighted objects on screen and answers whether one covers the middle of the view,
 * how far it is from the eye and whether it can be seen. All of this rests on one box per object,
 * so the answers and the drawn line agree on its shape. For the outline, the box's corners are
 * projected to pixels and wrapped in a convex hull; fewer than three points means there is nothing
 * to draw or aim at. Visibility is tested with rays through the physics world and changes how the
 * line is drawn, not whether it is.
 */
#include "platform/window/HighlightOutline.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/kits/Highlight.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Matrix.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"

namespace dl {

namespace {

constexpr float kPi = 3.14159265f;

// In the object's local space; `size` is the full extent, not half of it.
struct Box {
  Vec3 centre, size;
};

// The collider comes first, as it may sit off the object's origin; a mesh is taken as centred
// there, and an object with neither counts as a unit cube.
Box boxOf(const Object& object) {
  if (const auto* box = object.getComponent<BoxCollider>()) return {box->center, box->size};
  if (const auto* renderer = object.getComponent<MeshRenderer>()) return {{}, renderer->size};
  return {{}, {1, 1, 1}};
}

float cross(Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull of the points, in order round it (monotone chain).
std::vector<Point2> hullOf(std::vector<Point2> p) {
  // Both passes below rely on this order from left to right, with ties broken by y.
  std::sort(p.begin(), p.end(), [](Point2 a, Point2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Point2> hull(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // The way back builds the other side of the hull; `lower` stops it from popping points of the
  // first side.
  for (size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
    hull[k++] = p[i - 1];
  }
  // The walk ends on the point it began with, so that repeat is dropped. Points all on one line
  // leave two, which callers treat as no outline.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

// The box's centre and its corners drawn a tenth of the way in, in world space.
std::vector<Vec3> samplesOf(const Object& object) {
  Box box = boxOf(object);
  std::vector<Vec3> samples{object.transformPoint(box.centre)};
  for (int i = 0; i < 8; ++i) {
    // The bits of `i` pick the signs, giving all eight corners. On a side of 2 the samples lie 0.9
    // from the centre instead of 1, which keeps them off a floor or wall the box touches.
    Vec3 corner{box.size.x * ((i & 1) ? 0.45f : -0.45f), box.size.y * ((i & 2) ? 0.45f : -0.45f),
                box.size.z * ((i & 4) ? 0.45f : -0.45f)};
    samples.push_back(object.transformPoint(box.centre + corner));
  }
  return samples;
}

// How far `p` lies outside the convex outline, in pixels; 0 inside it.
float outsideBy(const std::vector<Point2>& outline, Point2 p) {
  float worst = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    Point2 a = outline[i], b = outline[(i + 1) % outline.size()];
    float length = std::hypot(b.x - a.x, b.y - a.y);
    // The hull's winding makes the cross product negative outside an edge, and dividing by the
    // length turns it into pixels. The largest value wins, so a point 3 past one side of a square
    // and 4 past the next gives 4, not the diagonal 5.
    if (length > 0) worst = std::max(worst, -cross(a, b, p) / length);
  }
  return worst;
}

}  // namespace

bool HighlightOutline::coversMiddle(const Object& object, const CameraView& camera, int width, int height) {
  std::vector<Point2> outline = outlineOf(object, camera, width, height);
  if (outline.size() < 3) return false;
  Point2 middle{static_cast<float>(width) / 2, static_cast<float>(height) / 2};
  // The allowance is half the thickest line, scaled as draw() scales it, so the middle of the view
  // may rest on the line itself.
  return outsideBy(outline, middle) <= kThickest / 2 * static_cast<float>(height) / 720;
}

float HighlightOutline::distanceTo(const Object& object, Vec3 eye) {
  Box box = boxOf(object);
  Vec3 local = object.inverseTransformPoint(eye), half = box.size * 0.5f;
  // Clamping in local space finds a point of the box even when the object is turned; the distance
  // is then measured in world space so that scale counts. An eye inside the box gives about 0.
  // Sizes must not be negative, as std::clamp needs its lower bound first.
  Vec3 nearest{std::clamp(local.x, box.centre.x - half.x, box.centre.x + half.x),
               std::clamp(local.y, box.centre.y - half.y, box.centre.y + half.y),
               std::clamp(local.z, box.centre.z - half.z, box.centre.z + half.z)};
  return (object.transformPoint(nearest) - eye).magnitude();
}

bool HighlightOutline::inSight(const Object& object, Vec3 eye) {
  for (Vec3 point : samplesOf(object)) {
    Vec3 toPoint = point - eye;
    float distance = toPoint.magnitude();
    // An eye exactly on the sample sees it, and the division below would have no direction to
    // give.
    if (distance <= 0) return true;
    RaycastHit hit;
    // The ray stops at the sample, so things beyond it can't block. Hitting nothing counts as
    // seen, which lets objects without a collider pass, and one clear sample is enough.
    if (!Physics::raycast(eye, toPoint / distance, distance, Physics::allLayers, hit) ||
        &hit.collider->object() == &object)
      return true;
  }
  return false;
}

std::vector<Point2> HighlightOutline::outlineOf(const Object& object, const CameraView& camera, int width,
                                                int height) {
  Box box = boxOf(object);
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  Mat4 view = Mat4::view(camera.position, camera.rotation);
  Mat4 viewProjection = Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) * view;
  std::vector<Point2> corners;
  for (int i = 0; i < 8; ++i) {
    Vec3 local{box.centre.x + box.size.x * ((i & 1) ? 0.5f : -0.5f), box.centre.y + box.size.y * ((i & 2) ? 0.5f : -0.5f),
               box.centre.z + box.size.z * ((i & 4) ? 0.5f : -0.5f)};
    Vec3 world = object.transformPoint(local);
    // A corner behind the near plane would project to a meaningless place, so the whole outline is
    // given up.
    if (view.transformPoint(world).z < camera.nearClip) return {};
    Vec3 ndc = viewProjection.transformPoint(world);
    // Maps -1..1 to pixels with y turned downwards: (0, 0) on 1280 by 720 becomes (640, 360).
    corners.push_back({(ndc.x + 1) * 0.5f * static_cast<float>(width), (1 - ndc.y) * 0.5f * static_cast<float>(height)});
  }
  return hullOf(corners);
}

void HighlightOutline::draw(ImDrawList& list, const Engine& engine, const CameraView& camera, int width, int height,
                            double seconds) {
  // Swings between 0 and 1. Wrapping at 60 s keeps the float precise in long runs, and the pulse
  // passes the wrap smoothly if a minute holds a whole number of beats.
  float beat = 0.5f + 0.5f * std::sin(2 * kPi * kPulsesPerSecond * static_cast<float>(std::fmod(seconds, 60.0)));
  float scale = static_cast<float>(height) / 720;
  for (const Ref<Highlight>& highlight : Highlight::live(engine)) {
    if (!highlight || !highlight->isOn || !highlight->isActiveAndEnabled()) continue;
    std::vector<Point2> outline = outlineOf(highlight->object(), camera, width, height);
    if (outline.size() < 3) continue;
    std::vector<ImVec2> points;
    for (Point2 p : outline) points.emplace_back(p.x, p.y);
    // In sight: a thick pulsing line. Behind something solid: a thin, faint, steady one.
    bool seen = inSight(highlight->object(), camera.position);
    // Widths are given for a view 720 pixels tall, so at 1080 they grow by half.
    float thickness = seen ? (kThinnest + (kThickest - kThinnest) * beat) * scale : kHiddenThickness * scale;
    Color k = highlight->color;
    // The highlight's own alpha is not used; being seen or hidden decides it.
    ImU32 colour = ImGui::ColorConvertFloat4ToU32({k.r, k.g, k.b, seen ? 1 : kHiddenAlpha});
    list.AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_Closed, thickness);
  }
}

}  // namespace dl
