// `expect-ground-within SPACING EDGE_SPACING WALL WALL WALL...`: casts straight
// down at every SPACING metres over the area the walls enclose, and at every
// EDGE_SPACING metres along its rim, and fails unless every cast finds ground a
// body can stand on no lower than a step below the walls' feet. A standing wall
// bounds the area with the face it turns to the others; a wall switched off
// (where the next section joins on) is passable, so the area takes in its
// footprint up to its far face, which is where the ground must reach.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

// A surface this level or more is one a body stands on (45 degrees).
constexpr float kStandable = 0.7f;
// Ground further below the walls' feet than this is a pit, not the ground.
constexpr float kDeepest = 3.0f;
// Edge casts sit this far inside the face, off the wall's own top.
constexpr float kInside = 0.02f;
constexpr int kShown = 8;

// A wall's inner face, seen from above: inside where (p - at)·inward ≥ 0.
struct Face {
  Vec3 at, inward, along;
  float halfLength = 0;
  float bottom = 0, top = 0;
};

Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}; }

Face innerFace(const Object& wall, Vec3 middle) {
  auto* box = wall.getComponent<BoxCollider>();
  if (!box) throw ScenarioError(wall.path() + " has no box collider");
  Vec3 half = wall.lossyScale().scaled(box->size) * 0.5f;
  Vec3 centre = wall.transformPoint(box->center);
  Vec3 x = flat(wall.rotation() * Vec3{1, 0, 0}).normalized(), z = flat(wall.rotation() * Vec3{0, 0, 1}).normalized();
  Vec3 toMiddle = flat(middle - centre);
  // The face turned most towards the middle of the walls.
  bool acrossX = std::fabs(toMiddle.dot(x)) / std::max(half.x, 0.01f) > std::fabs(toMiddle.dot(z)) / std::max(half.z, 0.01f);
  Vec3 normal = acrossX ? x : z;
  if (toMiddle.dot(normal) < 0) normal = normal * -1.0f;
  float offset = acrossX ? std::fabs(half.x) : std::fabs(half.z);
  if (!box->enabled() || !wall.activeInHierarchy()) offset = -offset;
  Face f;
  f.inward = normal;
  f.along = acrossX ? z : x;
  f.at = flat(centre) + normal * offset;
  f.halfLength = std::fabs(acrossX ? half.z : half.x);
  f.bottom = centre.y - std::fabs(half.y);
  f.top = centre.y + std::fabs(half.y);
  return f;
}

bool inside(const std::vector<Face>& faces, Vec3 p, float slack) {
  return std::all_of(faces.begin(), faces.end(), [&](const Face& f) { return (p - f.at).dot(f.inward) >= -slack; });
}

// The first standable solid surface straight down from `from`, passing steep
// sides and things that do not hold a body.
bool standableGround(Vec3 from, float lowest) {
  RaycastHit hit;
  for (int tries = 0; tries < 8 && from.y > lowest; ++tries) {
    if (!Physics::raycast(from, {0, -1, 0}, from.y - lowest, Physics::allLayers, hit)) return false;
    if (hit.normal.y >= kStandable && hit.collider->isSolid) return true;
    from = hit.point + Vec3{0, -0.01f, 0};
  }
  return false;
}

std::string where(Vec3 p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.z << ")";
  return out.str();
}

struct Coverage {
  std::vector<Face> faces;
  float top = std::numeric_limits<float>::lowest(), lowest = std::numeric_limits<float>::max();
  long checked = 0, bare = 0;
  std::string shown;

  void cast(Vec3 p) {
    ++checked;
    if (standableGround({p.x, top, p.z}, lowest)) return;
    if (++bare > kShown) return;
    shown += ' ';
    shown += where(p);
  }
};

void castGrid(Coverage& c, float spacing) {
  Vec3 lo{std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max()}, hi = lo * -1.0f;
  for (const Face& f : c.faces) {
    for (float end : {-f.halfLength, f.halfLength}) {
      Vec3 p = f.at + f.along * end;
      lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
    }
  }
  for (float x = lo.x; x <= hi.x; x += spacing)
    for (float z = lo.z; z <= hi.z; z += spacing)
      if (Vec3 p{x, 0, z}; inside(c.faces, p, 0)) c.cast(p);
}

void castEdges(Coverage& c, float spacing) {
  for (const Face& f : c.faces)
    for (float s = -f.halfLength; s <= f.halfLength; s += spacing)
      if (Vec3 p = f.at + f.along * s + f.inward * kInside; inside(c.faces, p, kInside)) c.cast(p);
}

void expectGroundWithin(ScenarioContext& c, const Args& a) {
  if (a.size() < 5) throw ScenarioError("usage: expect-ground-within SPACING EDGE_SPACING WALL WALL WALL...");
  float spacing = c.number(a[0]), edgeSpacing = c.number(a[1]);
  if (!(spacing >= 0.05f) || !(edgeSpacing >= 0.05f)) throw ScenarioError("spacings of 0.05 m or more");
  std::vector<const Object*> walls;
  Vec3 middle;
  for (size_t i = 2; i < a.size(); ++i) {
    walls.push_back(&c.object(a[i].text));
    middle = middle + flat(walls.back()->position()) * (1.0f / static_cast<float>(a.size() - 2));
  }
  Coverage cover;
  for (const Object* w : walls) {
    cover.faces.push_back(innerFace(*w, middle));
    cover.top = std::max(cover.top, cover.faces.back().top + 10);
    cover.lowest = std::min(cover.lowest, cover.faces.back().bottom - kDeepest);
  }
  castGrid(cover, spacing);
  castEdges(cover, edgeSpacing);
  c.out << "expect-ground-within: " << cover.checked << " casts\n";
  if (cover.bare > 0)
    c.fail("ground under every point within the walls",
           std::to_string(cover.bare) + " of " + std::to_string(cover.checked) + " bare, first at" + cover.shown);
}

const bool registered = [] {
  ScenarioRunner::addCommand("expect-ground-within", expectGroundWithin);
  return true;
}();

}  // namespace

}  // namespace dl
