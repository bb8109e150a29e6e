/*
 * Types a line of text letter by letter and checks the visible text, the pace and the typing
 * sound. The component clears its text widget at the start and keeps the original aside. Typing
 * then works on whatever was written into the widget since, so a test writes first and starts
 * typing second. The sound playing is used as the sign that typing is still going on.
 */
#include "guidance/TextTypeWrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/EngineFixture.h"

namespace dl::test {
namespace {

// Frames much shorter than the gap between letters keep the measured times close to the real pace;
// the tolerance of 0.02 s is about twenty of them.
constexpr float kStep = 1.0f / 1024;

// One second of silence, 8 kHz, 8 bits, mono.
std::string silentWav() {
  // Writes the low byte first, as WAV needs: 8000 is 0x1F40, so four bytes give 40 1F 00 00.
  auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const uint32_t samples = 8000;
  // The size after RIFF counts everything that follows it: 36 bytes of header plus the samples.
  // Unsigned 8-bit audio has its silence at 0x80, not at 0.
  return "RIFF" + le(36 + samples, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) +
         le(1, 2) + le(8, 2) + "data" + le(samples, 4) + std::string(samples, '\x80');
}

class TextTypeWriteTest : public EngineTest {
 protected:
  void startWith(const std::string& components) {
    assets.write("resources/Typing.wav", silentWav());
    startEngine(R"({"objects": [{"name": "Line", "components": [{"type": "Text", "text": "Hello"}, )" + components +
                "]}]}");
    runFrames(1, kStep);
  }
  TextTypeWrite& typer() { return *component<TextTypeWrite>("/Line"); }
  Text& line() { return *component<Text>("/Line"); }
  AudioSource* sound() { return component<AudioSource>("/Line"); }
  void type(const std::string& s) {
    line().text = s;
    typer().StartTyping();
  }
  void runFor(float seconds) {
    // The small margin stops rounding in the sum from costing one extra frame.
    double until = engine().time() + seconds;
    while (engine().time() < until - 1e-9) runFrames(1, kStep);
  }
  /// Runs until the typing sound stops; the seconds it took.
  double typingTime() {
    double from = engine().time();
    while (sound()->isPlaying() && engine().time() - from < 5) runFrames(1, kStep);
    return engine().time() - from;
  }
};

// Looping matters because the clip lasts one second and slow typing takes 1.2 s; without it the
// sound would end before the text.
constexpr const char* kSound = R"({"type": "AudioSource", "clip": "Typing", "loop": true, "playOnAwake": false})";

TEST_F(TextTypeWriteTest, TheTextStartsOutEmptyWithItsStoryKept) {
  startWith(std::string(R"({"type": "TextTypeWrite"}, )") + kSound);
  EXPECT_EQ(line().text, "");
  EXPECT_EQ(typer().story, "Hello");
  EXPECT_EQ(typer().audioSrc.get(), sound());
}

TEST_F(TextTypeWriteTest, TenLettersTypeInNineTenthsOfASecondWithTheSoundThroughout) {
  startWith(std::string(R"({"type": "TextTypeWrite"}, )") + kSound);
  type("0123456789");
  EXPECT_EQ(line().text, "0") << "the first letter shows at once";
  EXPECT_TRUE(sound()->isPlaying());
  runFor(0.42f);
  EXPECT_EQ(line().text, "01234");
  EXPECT_NEAR(typingTime(), 0.9 - 0.42, 0.02);
  EXPECT_EQ(line().text, "0123456789");
}

TEST_F(TextTypeWriteTest, DialogueTypesSlower) {
  startWith(std::string(R"({"type": "TextTypeWrite", "isDialogTxt": true}, )") + kSound);
  type("0123456789");
  EXPECT_NEAR(typingTime(), 1.2, 0.02);
}

TEST_F(TextTypeWriteTest, AWidgetNothingWroteIntoTypesNothing) {
  startWith(std::string(R"({"type": "TextTypeWrite"}, )") + kSound);
  // The stored story is not typed: the widget was cleared at the start and nothing was written
  // since.
  typer().StartTyping();
  EXPECT_EQ(line().text, "");
  EXPECT_FALSE(sound()->isPlaying()) << "the sound started and stopped at once";
  runFor(0.5f);
  EXPECT_EQ(line().text, "");
}

TEST_F(TextTypeWriteTest, WithoutASoundSourceItTypesSilently) {
  startWith(R"({"type": "TextTypeWrite"})");
  type("abc");
  runFor(0.3f);
  EXPECT_EQ(line().text, "abc");
}

TEST_F(TextTypeWriteTest, LettersAreWholeCharacters) {
  startWith(R"({"type": "TextTypeWrite"})");
  type("a\xC3\xA9z");  // a, e-acute, z
  EXPECT_EQ(line().text, "a");
  // The second character is two bytes long, so stepping by bytes would show half of it here.
  runFor(0.1f);
  EXPECT_EQ(line().text, "a\xC3\xA9");
}

}  // namespace
}  // namespace dl::test
