// Scenario commands of the animation kit: whether something in the world turns,
// such as a car's wheel while it drives, or goes somewhere, such as a deer.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl {

namespace {

// Degrees between two rotations, the short way round.
float degreesBetween(const Quat& a, const Quat& b) {
  float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(1.0f, dot)) / kDegToRad;
}

// expect-turning TARGET SECONDS DEGREES [DT]: runs the frames and checks that the
// object's local rotation turned by DEGREES or more in all (frame by frame, so a
// wheel that goes round several times counts every turn).
void expectTurning(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  if (a.size() < 3 || a.size() > 4) throw ScenarioError("usage: expect-turning TARGET SECONDS DEGREES [DT]");
  Object& o = c.object(a[0].text);
  float dt = c.optionalDt(a, 3);
  int frames = std::max(1, ScenarioContext::framesFor(c.seconds(a[1]), dt));
  float turned = 0;
  for (int i = 0; i < frames; ++i) {
    Quat before = o.localRotation();
    c.runFrames(1, dt);
    turned += degreesBetween(before, o.localRotation());
  }
  if (turned < c.number(a[2])) c.fail(a[0].text + " turning by " + a[2].text + " degrees", nlohmann::json(turned).dump());
}

// expect-moving TARGET SECONDS METRES [DT]: runs the frames and checks that the
// object ends METRES or more (across the ground) from where it stood.
void expectMoving(ScenarioContext& c, const std::vector<ScenarioToken>& a) {
  if (a.size() < 3 || a.size() > 4) throw ScenarioError("usage: expect-moving TARGET SECONDS METRES [DT]");
  Ref<Object> o(&c.object(a[0].text));
  float dt = c.optionalDt(a, 3);
  const Vec3 from = o->position();
  c.runFrames(std::max(1, static_cast<int>(std::lround(c.number(a[1]) / dt))), dt);
  if (!o) c.fail(a[0].text + " going " + a[2].text + " m", "it is gone");
  const Vec3 by = o->position() - from;
  const float moved = Vec3{by.x, 0, by.z}.magnitude();
  if (moved < c.number(a[2])) c.fail(a[0].text + " going " + a[2].text + " m", nlohmann::json(moved).dump() + " m");
}

const bool registered = ScenarioRunner::addCommand("expect-turning", expectTurning) &&
                        ScenarioRunner::addCommand("expect-moving", expectMoving);

}  // namespace

}  // namespace dl
