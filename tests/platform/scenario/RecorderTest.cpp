#include "platform/scenario/Recorder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Input.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/Registration.h"
#include "platform/WallClock.h"
#include "platform/net/HttpClient.h"
#include "platform/scenario/Recording.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

// Moves by the input it reads each frame, counts the frames a button went down on and
// keeps the calendar second and a random number, so a replay that misses any of them
// ends somewhere else.
class ReplayProbe : public dl::Component {
 public:
  float walked = 0, looked = 0;
  int jumps = 0, luck = 0;
  int second = 0;  // of the day

  void update() override {
    walked += dl::Input::axis("Vertical") * dl::Time::deltaTime();
    looked += dl::Input::axis("Mouse X");
    if (dl::Input::buttonDown("Jump")) ++jumps;
    luck += dl::Random::range(0, 1000);
    auto since = std::chrono::duration_cast<std::chrono::seconds>(dl::WallClock::now().time_since_epoch());
    second = static_cast<int>(since.count() % 86400);
  }
};

}  // namespace

DL_COMPONENT(ReplayProbe) {
  cls.field("walked", &ReplayProbe::walked)
      .field("looked", &ReplayProbe::looked)
      .field("jumps", &ReplayProbe::jumps)
      .field("luck", &ReplayProbe::luck)
      .field("second", &ReplayProbe::second);
}

namespace dl::test {
namespace {

constexpr const char* kProbeScene = R"({"objects": [{"name": "Probe", "components": [{"type": "ReplayProbe"}]}]})";

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RecorderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::reset();
    WallClock::reset();
    recording = assets.root() / "run.scn";
  }
  void TearDown() override {
    Input::reset();
    WallClock::reset();
    HttpClient::setReplayed(false);
  }
  // A frame as the window plays it: the input, the frame, then the frame's own input goes.
  void windowFrame(Recorder& recorder, float dt) {
    engine().tick(dt);
    Input::endFrame();
    recorder.inputEnded();
  }
  struct Probed {
    float walked = 0, looked = 0;
    int jumps = 0, luck = 0, second = 0;
    bool operator==(const Probed&) const = default;
  };
  static Probed probed(const ReplayProbe& p) { return {p.walked, p.looked, p.jumps, p.luck, p.second}; }
  // Plays the recording in an engine of its own; `after` is its probe at the end.
  int replay(std::string& output, Probed* after = nullptr) {
    Input::reset();
    WallClock::reset();
    Engine fresh(assets.root());
    std::ostringstream out;
    ScenarioRunner runner(fresh, out);
    int status = runner.run(recording);
    output = out.str();
    if (auto* p = fresh.findObjectOfType<ReplayProbe>(); p && after) *after = probed(*p);
    return status;
  }
  std::filesystem::path recording;
};

TEST(RecordingText, QuotedTextsReadBackByteForByte) {
  const std::vector<std::string> texts = {"",        "plain",         "two words", "say \"hi\"", "back\\slash",
                                          "a\\nb",   "line\nbreak",   "tab\there", "cr\rhere",  "# not a comment",
                                          "\xC3\xA9t\xC3\xA9", std::string("nul\0byte", 8), "\\", "\""};
  for (const std::string& text : texts) {
    auto tokens = ScenarioRunner::tokenize("type " + Recording::quoted(text) + " # after");
    ASSERT_EQ(tokens.size(), 2u) << text;
    EXPECT_EQ(tokens[1].text, text);
    EXPECT_TRUE(tokens[1].quoted);
  }
}

TEST(RecordingText, NumbersReadBackAsTheSameFloat) {
  for (float f : {1.0f / 60, 2.1e-7f, -30.919476f, 1e30f, 1e-40f, 0.0f, 0.1f + 0.2f}) {
    float back = 0;
    std::string text = Recording::number(f);
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, f) << text;
  }
}

TEST(RecordingText, CalendarTimesReadBackToTheMicrosecond) {
  WallClock::TimePoint t;
  for (const char* text : {"1798900000.123456", "0.000001", "-1.500000", "42.000000"}) {
    ASSERT_TRUE(WallClock::parse(text, t)) << text;
    EXPECT_EQ(WallClock::format(t), text);
  }
  ASSERT_TRUE(WallClock::parse("7.5", t));
  EXPECT_EQ(WallClock::format(t), "7.500000");
  for (const char* bad : {"", "abc", "1e5", "1.1234567", "1.-5", "1.+5", "99999999999999999", "1.5x"})
    EXPECT_FALSE(WallClock::parse(bad, t)) << bad;
}

// Keys, the mouse and a button pressed and let go between two frames, on frames of
// uneven length, with the calendar and the random numbers read every frame: the
// replay ends where the run did.
TEST_F(RecorderTest, ARecordedRunReplaysToTheSameState) {
  startEngine();
  engine().store().setInt("cash", 120);
  engine().store().setString("name", "Ann \"the\" driver\n2nd line");
  Random::seed(99);
  {
    Recorder recorder(engine(), recording);
    engine().loadSceneNow(assets.write("scenes/probe.json", kProbeScene));
    const float steps[] = {0.016f, 0.033f, 0.0071f, 0.1f, 0.016f, 0.016f, 0.016f, 0.05f};
    for (int i = 0; i < 8; ++i) {
      if (i == 1) Input::setAxis("Vertical", 1);
      if (i == 2) Input::setAxis("Mouse X", 0.75f);
      if (i == 3 || i == 5) {  // down and up between two frames: the frame still sees it go down
        Input::setButton("Jump", true);
        Input::setButton("Jump", false);
      }
      if (i == 6) Input::setButton("Jump", true);
      if (i == 7) Input::setAxis("Vertical", 0);
      windowFrame(recorder, steps[i]);
    }
  }
  auto* probe = component<ReplayProbe>("/Probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->jumps, 3);
  std::string text = readAll(recording);
  EXPECT_NE(text.find("seed 99\n"), std::string::npos) << text;
  EXPECT_NE(text.find("store-set text \"name\" \"Ann \\\"the\\\" driver\\n2nd line\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("step 0.0071\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nbutton \"Jump\" down\nbutton \"Jump\" up\nstep 0.1\n"), std::string::npos) << text;

  EXPECT_NE(text.find("expect-store int \"cash\" 120\n"), std::string::npos) << text;
  const Probed played = probed(*probe);
  EXPECT_GT(played.walked, 0);
  EXPECT_FLOAT_EQ(played.looked, 0.75f);
  Probed replayed;
  std::string output;
  ASSERT_EQ(replay(output, &replayed), 0) << output << text;
  EXPECT_EQ(replayed, played);
}

// What the game does in a frame, or what a recorded action does on its own, is the
// game's doing: the replay does it again, so it is not written twice.
TEST_F(RecorderTest, ActionsCountOnlyBetweenFramesAndNotInsideOthers) {
  startEngine(kProbeScene);
  {
    Recorder recorder(engine(), recording);
    Recording::Action outer([] { return std::string("key Tab"); });
    Recording::Action inner([] { return std::string("fire"); });
  }
  std::string text = readAll(recording);
  EXPECT_NE(text.find("\nkey Tab\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\nfire\n"), std::string::npos) << text;
}

TEST_F(RecorderTest, ARecordingStopsBeforeItIsLongerThanAReplayReads) {
  startEngine(kProbeScene);
  engine().store().setString("big", std::string(ScenarioRunner::kMaxScriptBytes - 4000, 'x'));
  {
    Recorder recorder(engine(), recording);
    for (int i = 0; i < 1000 && !recorder.full(); ++i) {
      Input::setAxis("Vertical", static_cast<float>(i % 2));
      windowFrame(recorder, 0.016f);
    }
    EXPECT_TRUE(recorder.full());
  }
  EXPECT_LE(std::filesystem::file_size(recording), ScenarioRunner::kMaxScriptBytes);
  std::string output;
  EXPECT_EQ(replay(output), 0) << output;
}

TEST_F(RecorderTest, AFileThatCannotBeMadeIsRefused) {
  startEngine(kProbeScene);
  EXPECT_THROW(Recorder(engine(), assets.root() / "no-such-folder" / "run.scn"), RecordError);
}

TEST(ReplayedWeb, RepliesGoToTheOldestWaitingRequestForTheirAddress) {
  HttpClient::setReplayed(true);
  HttpClient client;
  std::vector<std::string> got;
  auto note = [&](const char* who) { return [&got, who](const HttpResult& r) { got.push_back(who + (":" + r.body)); }; };
  Ticket a1 = client.get({"https://example.test/a"}, note("a1"));
  Ticket a2 = client.get({"https://example.test/a"}, note("a2"));
  Ticket b = client.get({"https://example.test/b"}, note("b"));
  HttpClient::feedReply("https://example.test/b", {true, 200, "B", ""});
  HttpClient::feedReply("https://example.test/a", {true, 200, "A1", ""});
  HttpClient::feedReply("https://example.test/c", {true, 200, "C", ""});  // asked for later
  client.poll();
  EXPECT_EQ(got, (std::vector<std::string>{"b:B", "a1:A1"}));
  a2.cancel();
  HttpClient::feedReply("https://example.test/a", {false, 0, "", "timed out"});
  Ticket c = client.get({"https://example.test/c"}, note("c"));
  client.poll();
  EXPECT_EQ(got, (std::vector<std::string>{"b:B", "a1:A1", "c:C"}));  // a2 was cancelled; its reply waits
  HttpClient::setReplayed(false);
}

}  // namespace
}  // namespace dl::test
