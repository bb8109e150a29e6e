/*
 * Runs short scenario scripts against a fixture folder and checks the exit status together with
 * the text written to the stream. Here 0 means the script passed, 1 that an expectation failed,
 * and 2 that the script was refused or could not be carried out. A registered probe component
 * gives the scripts fields to read and set and operations to call. A helper builds a fresh engine
 * for each script; tests that need the engine or runner afterwards build their own.
 */
#include "platform/scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/Log.h"
#include "platform/Registration.h"

namespace {

// Counts its frames and logs each call, so scripts can watch it.
class RunnerProbe : public dl::Component {
 public:
  int step = 1;
  int count = 0;
  std::string label;
  dl::Ref<dl::Object> target;

  void update() override { count += step; }
  void Shout(std::string text) { dl::Log::write("shout " + text); }
  void Show() {
    if (target) target->setActive(true);
  }
};

}  // namespace

// Scripts reach the probe by the names given here, as in "set RunnerProbe.step 10" or "call
// RunnerProbe Show", so renaming one breaks the scripts below.
DL_COMPONENT(RunnerProbe) {
  cls.field("step", &RunnerProbe::step)
      .field("count", &RunnerProbe::count)
      .field("label", &RunnerProbe::label)
      .field("target", &RunnerProbe::target)
      .op("Shout", &RunnerProbe::Shout)
      .op("Show", &RunnerProbe::Show);
}

namespace {

struct Outcome {
  int status;
  std::string output;
};

// The engine and runner live only for this call, so neither carries over to the next script.
// Messages cite "test.scn" as the script's name.
Outcome play(const std::string& script) {
  dl::Engine engine(std::string(DUSTLINE_TESTS_DIR) + "/platform/scenario/fixture");
  std::ostringstream out;
  dl::ScenarioRunner runner(engine, out);
  int status = runner.runText(script, "test.scn");
  return {status, out.str()};
}

TEST(ScenarioRunner, TokensSplitOnBlanksAndQuotesHoldTexts) {
  // The raw string hands over a backslash and an n, which the tokenizer must turn into a line
  // break. The trailing comment yields no token, hence three.
  auto t = dl::ScenarioRunner::tokenize(R"(expect-text /A "Fuel: 2%\nnext"  # comment)");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].text, "/A");
  EXPECT_EQ(t[2].text, "Fuel: 2%\nnext");
  EXPECT_TRUE(t[2].quoted);
}

TEST(ScenarioRunner, APassingScriptExitsZero) {
  // The count goes from 2 to 8 over three frames, so the scene's probe steps by 2 and not by the
  // class default of 1; with the step set to 10, one more frame gives 18. The same text passes
  // expect-log and then expect-no-log, so a line already matched is not found again.
  Outcome o = play(R"(
scene 0
expect-field RunnerProbe count 2
frames 3
expect-field /Counter count 8
set RunnerProbe.step 10
frame
expect-field RunnerProbe count 18
expect-active /Panel false
call RunnerProbe Show
expect-active /Panel/Child true
expect-active RunnerProbe.target true
call /Counter Shout "hello there"
expect-log "shout hello there"
expect-no-log "shout hello there"
expect-position /Panel/Child/.. 0 0 0
expect-position /Counter 1 2 3
store-set int cash 200
expect-store int cash 200
)");
  EXPECT_EQ(o.status, 0) << o.output;
}

TEST(ScenarioRunner, AFailedExpectationNamesTheLineAndWhatWasFound) {
  Outcome o = play("scene 0\n\nexpect-field RunnerProbe count 99\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.output.find("test.scn:3"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("found 2"), std::string::npos) << o.output;
}

TEST(ScenarioRunner, UnknownCommandsTargetsAndOperationsAreErrors) {
  for (const char* script : {"fly away", "scene 0\ncall /Nobody Show", "scene 0\ncall RunnerProbe Dance",
                             "scene 0\ncall NoSuchClass Show", "scene 7", "scene 0\nexpect-active /Panel maybe"}) {
    Outcome o = play(script);
    EXPECT_EQ(o.status, 2) << script << "\n" << o.output;
    EXPECT_NE(o.output.find("error:"), std::string::npos) << o.output;
  }
}

// Each line is refused with its number, before anything of it runs.
TEST(ScenarioRunner, NumbersThatAreNotFiniteAreRefusedNamingTheLine) {
  for (const char* line : {"wait inf", "wait nan", "wait 1e30", "frame nan", "frames 2 -inf",
                           "expect-position /Counter nan 0 0", "store-set float fuel nan",
                           "call /Counter Shout nan"}) {
    Outcome o = play(std::string("scene 0\n") + line + "\n");
    // Shout takes a string, so "nan" is plain text there and the script must pass.
    if (std::string(line).starts_with("call")) {
      EXPECT_EQ(o.status, 0) << "a text argument may read nan: " << o.output;
      continue;
    }
    EXPECT_EQ(o.status, 2) << line << "\n" << o.output;
    EXPECT_NE(o.output.find("test.scn:2: " + std::string(line)), std::string::npos) << o.output;
  }
}

TEST(ScenarioRunner, AValueNestedThousandsDeepIsRefused) {
  // The depth has to be bounded while reading: a parser that recursed once per bracket could run
  // out of stack here.
  Outcome o = play("scene 0\nset RunnerProbe.label " + std::string(100'000, '[') + "\n");
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find("nests deeper"), std::string::npos) << o.output;
}

TEST(ScenarioRunner, AScriptThatIsNotARegularFileIsRefused) {
  dl::Engine engine(std::string(DUSTLINE_TESTS_DIR) + "/platform/scenario/fixture");
  std::ostringstream out;
  // /dev/zero never ends, so the kind of file must be checked before its contents are read.
  EXPECT_EQ(dl::ScenarioRunner(engine, out).run("/dev/zero"), 2);
  EXPECT_NE(out.str().find("/dev/zero: is not a regular file"), std::string::npos) << out.str();
}

// Two copies of one template share their paths; each copy's probe points at its own light.
TEST(ScenarioRunner, AnIndexedClassFollowsItsOwnReferenceWhenTwoObjectsShareAPath) {
  dl::Engine engine(std::string(DUSTLINE_TESTS_DIR) + "/platform/scenario/fixture");
  std::ostringstream out;
  dl::ScenarioRunner runner(engine, out);
  ASSERT_EQ(runner.runText("scene 0", "load.scn"), 0) << out.str();
  const dl::Object* pair = engine.resources().loadTemplate("RunnerPair");
  ASSERT_NE(pair, nullptr);
  engine.instantiate(*pair);
  dl::Object* second = engine.instantiate(*pair);
  // Only the second copy's target is switched on, so a lookup by path, which both copies share,
  // could not satisfy both expectations below.
  second->getComponent<RunnerProbe>()->target->setActive(true);
  EXPECT_EQ(runner.runText("expect-active RunnerProbe#1.target false\nexpect-active RunnerProbe#2.target true\n"
                           "expect-active RunnerProbe#2.target/.. true",
                           "pair.scn"),
            0)
      << out.str();
}

}  // namespace
