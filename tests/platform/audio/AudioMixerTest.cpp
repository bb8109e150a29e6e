/*
 * Feeds short hand-written clips to an AudioMixer and compares the mixed samples with sums worked
 * out by hand. Voices belong to a source, which is identified by its address, and keep their
 * position between calls to mix.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

AudioMixer::Samples clip(std::vector<std::int16_t> samples) {
  return std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

class AudioMixerTest : public ::testing::Test {
 protected:
  // Successive calls continue where the last one stopped, so a test can read one stream in pieces.
  std::vector<std::int16_t> mix(size_t count) {
    std::vector<std::int16_t> out(count);
    mixer.mix(out.data(), count);
    return out;
  }
  AudioMixer mixer;
  const int music = 0, horn = 0;  // two sources, known by address
};

TEST_F(AudioMixerTest, VoicesAddUpAtTheirVolumesAndClipAtTheLimits) {
  mixer.play(&music, clip({1000, 1000, 30000}), false, false, 1);
  mixer.play(&horn, clip({500, -3000, 30000}), false, false, 0.5f);
  // The sums are 1000 + 250, 1000 - 1500 and 30000 + 15000; the last exceeds the 16-bit range and
  // is held at 32767.
  EXPECT_EQ(mix(3), (std::vector<std::int16_t>{1250, -500, 32767}));
}

TEST_F(AudioMixerTest, VoiceEndsWithItsClipUnlessItLoops) {
  mixer.play(&music, clip({7, 8}), false, true, 1);
  mixer.play(&horn, clip({100}), false, false, 1);
  EXPECT_EQ(mix(5), (std::vector<std::int16_t>{107, 8, 7, 8, 7}));
  EXPECT_EQ(mixer.voiceCount(&horn), 0u);
  EXPECT_EQ(mixer.voiceCount(&music), 1u);
  // Five samples of the two-sample loop have been read, so the 8 is next. It plays once, and
  // silence follows.
  mixer.update(&music, 1, false);  // looping switched off: it plays out and ends
  EXPECT_EQ(mix(3), (std::vector<std::int16_t>{8, 0, 0}));
  EXPECT_EQ(mixer.voiceCount(&music), 0u);
}

TEST_F(AudioMixerTest, NewClipReplacesTheOldOneWhileOneShotsPlayOver) {
  mixer.play(&music, clip({1, 1, 1}), false, false, 1);
  mixer.play(&music, clip({10, 10, 10}), true, false, 1);
  // This replaces the voice of 1s but not the one-shot of 10s, hence 10 + 100 = 110 below.
  mixer.play(&music, clip({100, 100, 100}), false, false, 1);
  EXPECT_EQ(mixer.voiceCount(&music), 2u);
  EXPECT_EQ(mix(1), (std::vector<std::int16_t>{110}));
  mixer.stop(&music);
  EXPECT_EQ(mixer.voiceCount(&music), 0u);
  EXPECT_EQ(mix(1), (std::vector<std::int16_t>{0}));
}

TEST_F(AudioMixerTest, VolumeChangesReachPlayingVoices) {
  mixer.play(&music, clip({1000, 1000}), false, false, 1);
  mixer.update(&music, 0.25f, false);
  EXPECT_EQ(mix(1), (std::vector<std::int16_t>{250}));
}

TEST_F(AudioMixerTest, EmptyClipsAreNotPlayed) {
  // The empty clip is asked to loop, which would leave a voice with no sample to read.
  mixer.play(&music, clip({}), false, true, 1);
  mixer.play(&music, nullptr, true, false, 1);
  EXPECT_EQ(mixer.voiceCount(&music), 0u);
}

}  // namespace
}  // namespace dl
