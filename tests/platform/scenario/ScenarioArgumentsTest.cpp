// A script is outside input: every count, step, stretch of time, axis and picture name
// is read within the game's bounds, and a line past them is refused with its place
// before anything of it runs.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/Input.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

struct Outcome {
  int status;
  std::string output;
};

Outcome play(const std::string& line) {
  dl::Engine engine(std::string(DUSTLINE_TESTS_DIR) + "/platform/scenario/fixture");
  std::ostringstream out;
  dl::ScenarioRunner runner(engine, out);
  const int status = runner.runText("scene 0\n" + line + "\n", "bad.scn");
  dl::Input::setAxis("Horizontal", 0);
  dl::Input::setAxis("Mouse X", 0);
  return {status, out.str()};
}

class ScenarioArgumentOutOfBounds : public testing::TestWithParam<const char*> {};

TEST_P(ScenarioArgumentOutOfBounds, IsRefusedNamingItsFileAndLine) {
  const Outcome o = play(GetParam());
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find("bad.scn:2: " + std::string(GetParam()) + "\n  error: "), std::string::npos) << o.output;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioArgumentOutOfBounds,
    testing::Values(
        // Stretches of time past 100 game-hours, or before none.
        "wait 863000", "wait 360001", "wait -1", "wait-real 1e9", "walk-to /Counter 1e30",
        "steer-toward 1e30 /Counter", "random-input 1e30", "expect-turning /Counter 1e30 0",
        // Counts whose frames add up past that, and steps past a second.
        "frames 2000000000", "frames -1", "steps 2000000000", "frames 10 1e20", "frame 1.5", "wait 1 2",
        // Axes: walking, driving and sticks −1..1, looking ±1,000.
        "input Horizontal 1e30", "input Vertical -1.01", "input \"Mouse X\" 1001", "throttle 2", "steer -1.5",
        // Places, operation arguments and seeds a game never needs.
        "teleport /Counter 1e30 0 0", "call /Counter Shout 99999999999", "call /Counter Shout 2000000000",
        "seed 4294967296", "seed -1",
        // Texts that are not UTF-8 (a value printed in an error would throw).
        "set Weapon.range \xcd", "expect-text /Counter \"\xff\"",
        // Pictures only under plain names in the output folder.
        "screenshot ../away.png", "screenshot /tmp/away.png", "screenshot sub/away.png", "screenshot .."));

class ScenarioArgumentWithinBounds : public testing::TestWithParam<const char*> {};

TEST_P(ScenarioArgumentWithinBounds, Plays) {
  const Outcome o = play(GetParam());
  EXPECT_EQ(o.status, 0) << o.output;
}

INSTANTIATE_TEST_SUITE_P(Lines, ScenarioArgumentWithinBounds,
                         testing::Values("wait 0", "frames 0", "frames 2 1", "frame 1", "input Horizontal -1",
                                         "input \"Mouse X\" -1000", "input \"Mouse Y\" 1000",
                                         "seed 4294967295", "teleport /Counter -9999999 0 0"));

}  // namespace
