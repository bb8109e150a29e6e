/*
 * Writes small WAV files, whole and damaged, and checks the length read from each, then the
 * fallback for a file that cannot be read.
 */
#include "platform/audio/WavLength.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/Resources.h"
#include "platform/audio/WavBytes.h"

namespace dl::test {
namespace {

TEST(WavLengthTest, TheLengthComesFromTheDataChunkAndTheByteRate) {
  TempAssets assets;
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<double> seconds;
  };
  // The seven-byte LIST body is followed by a pad byte that the reader has to skip to find the
  // data. An empty data chunk gives 0 seconds, which differs from no result. The last file ends
  // after 30 bytes, in the middle of the byte rate.
  std::vector<Case> cases{
      {"plain", wavBytes(8000, 4000), 0.5},
      {"a chunk before the data", wavBytes(8000, 800, chunk("LIST", "INFOabc", 7)), 0.1},
      {"a data chunk claiming more than the file holds", wavBytes(8000, 2000, "", 80000), 0.25},
      {"no sound", wavBytes(8000, 0), 0.0},
      {"not a wave file", "just some text, long enough to look like a header", std::nullopt},
      {"no byte rate", std::string("RIFF") + le32(12) + "WAVE" + chunk("data", "ab", 2), std::nullopt},
      {"cut short", wavBytes(8000, 4000).substr(0, 30), std::nullopt},
  };
  for (const Case& c : cases) {
    auto file = assets.write("resources/clip.wav", c.bytes);
    auto seconds = WavLength::read(file);
    // Must be an ASSERT: it leaves the test before an empty optional could be dereferenced below.
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.what;
    if (seconds) {
      EXPECT_DOUBLE_EQ(*seconds, *c.seconds) << c.what;
    }
  }
}

TEST(WavLengthTest, AClipWhoseFileCannotBeReadCountsAsOneSecond) {
  EXPECT_EQ(WavLength::read("/no/such/clip.wav"), std::nullopt);
  // Where read gives no result, the caller of this one still gets a usable length.
  EXPECT_DOUBLE_EQ(WavLength::of(AudioClip{"Missing", "/no/such/clip.wav"}), 1.0);
}

}  // namespace
}  // namespace dl::test
