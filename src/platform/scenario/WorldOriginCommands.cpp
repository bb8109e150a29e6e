// Scenario commands of a replay that moves the world back where its recording did:
//
//   world-origin replayed     from here on the world moves back only when the script
//                             says (a recording writes this at its start);
//   world-origin-shift X Y Z  the world moves back by X Y Z on the next frame, at the
//                             point of the frame where the recorded run moved it.
// A run decides from where its view stands; a replay that decided again could move
// the world a frame apart from its recording when the view stands right at the
// reach, and far things would then round another way.
#include <string>
#include <vector>

#include "platform/WorldOrigin.h"
#include "platform/scenario/ScenarioRunner.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

void worldOrigin(ScenarioContext& c, const Args& a) {
  if (a.size() != 1 || a[0].text != "replayed") throw ScenarioError("usage: world-origin replayed");
  c.engine.system<WorldOrigin>().followRecording();
}

void worldOriginShift(ScenarioContext& c, const Args& a) {
  if (a.size() != 3) throw ScenarioError("usage: world-origin-shift X Y Z");
  const Vec3 by{c.number(a[0]), c.number(a[1]), c.number(a[2])};
  c.engine.system<WorldOrigin>().shiftOnNextFrame(by);
}

const bool registered = ScenarioRunner::addCommand("world-origin", worldOrigin) &&
                        ScenarioRunner::addCommand("world-origin-shift", worldOriginShift);

}  // namespace

}  // namespace dl
