// Scenario commands that watch how smoothly a thing moves while a script drives:
//
//   watch-motion TARGET    from here on, notes every frame the target's step (how far
//                          it moved since the frame before that moved it) and where the view (the
//                          first camera that draws) stands in the target's own frame;
//   expect-smooth STEP VIEW  prints the largest change of that step from one frame
//                          to the next and the largest move of the view within the
//                          target since watch-motion, and fails unless they are
//                          below STEP and VIEW metres.
// A car cruising changes its step by a few millimetres a frame (steering, springs)
// and a camera riding in it stays put within a fraction of one; positions rounded
// to a coarse grid far from the world's origin add a jitter of that grid's size.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/WorldOrigin.h"
#include "platform/render/Camera.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

struct MotionWatch {
  const ScenarioContext* context = nullptr;  // the script the frame hook was given to
  Ref<Object> target;
  int seen = 0;  // frames noted since watch-motion
  WorldPlace last, beforeLast;
  Vec3 lastView;
  float pathJitter = 0, viewJitter = 0;
};

MotionWatch& motionWatch() {
  static MotionWatch w;
  return w;
}

const Object* viewer() {
  std::vector<Camera*> cameras = Camera::drawOrder();
  return cameras.empty() ? nullptr : &cameras.front()->object();
}

float stepChange(const WorldPlace& a, const WorldPlace& b, const WorldPlace& c) {
  const double x = (c.x - b.x) - (b.x - a.x), y = (c.y - b.y) - (b.y - a.y), z = (c.z - b.z) - (b.z - a.z);
  return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

void noteMotion(MotionWatch& w) {
  const Object* target = w.target.get();
  const Object* view = viewer();
  if (!target || !view) return;
  // In the world's own coordinates, which the world moving back does not change.
  const WorldPlace at = WorldOrigin::toWorld(target->position());
  // A frame that ran no physics step leaves a body where it was: its steps are the
  // ones that did.
  if (w.seen >= 1 && at.x == w.last.x && at.y == w.last.y && at.z == w.last.z) return;
  const Vec3 viewAt = target->inverseTransformPoint(view->position());
  if (w.seen >= 2) w.pathJitter = std::max(w.pathJitter, stepChange(w.beforeLast, w.last, at));
  if (w.seen >= 1) w.viewJitter = std::max(w.viewJitter, (viewAt - w.lastView).magnitude());
  w.beforeLast = w.last;
  w.last = at;
  w.lastView = viewAt;
  ++w.seen;
}

void watchMotion(ScenarioContext& c, const Args& a) {
  if (a.size() != 1) throw ScenarioError("usage: watch-motion TARGET");
  Object& target = c.object(a[0].text);
  MotionWatch& w = motionWatch();
  if (w.context != &c) {
    w.context = &c;
    c.beforeFrame.emplace_back([](float) {
      if (motionWatch().target) noteMotion(motionWatch());
    });
  }
  const ScenarioContext* context = w.context;
  w = MotionWatch{};
  w.context = context;
  w.target = Ref<Object>(&target);
}

std::string millimetres(float metres) {
  std::ostringstream out;
  out.precision(3);
  out << std::fixed << metres * 1000 << " mm";
  return out.str();
}

void expectSmooth(ScenarioContext& c, const Args& a) {
  if (a.size() != 2) throw ScenarioError("usage: expect-smooth STEP VIEW");
  const float stepLimit = c.number(a[0]), viewLimit = c.number(a[1]);
  MotionWatch& w = motionWatch();
  if (w.context != &c || !w.target) throw ScenarioError("expect-smooth needs watch-motion first");
  noteMotion(w);
  const std::string found = "the step changing by up to " + millimetres(w.pathJitter) +
                            " a frame and the view moving within it by up to " + millimetres(w.viewJitter) +
                            " over " + std::to_string(w.seen) + " frames near " + w.target->path();
  c.out << "motion: " << found << "\n";
  if (!(w.pathJitter < stepLimit) || !(w.viewJitter < viewLimit))
    c.fail("a step that changes by less than " + millimetres(stepLimit) + " a frame and a view within it by less than " +
               millimetres(viewLimit),
           found);
}

const bool registered = ScenarioRunner::addCommand("watch-motion", watchMotion) &&
                        ScenarioRunner::addCommand("expect-smooth", expectSmooth);

}  // namespace

}  // namespace dl
