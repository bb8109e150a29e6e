/*
 * Checks how voices are summed, ended, replaced and resampled by comparing exact 16-bit output.
 * Each playing test starts voices under a source's address, pulls frames through the fixture and
 * compares them. Playback positions carry over between pulls, so where a test pulls twice, the
 * second result depends on how many frames the first one took.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

AudioMixer::Samples clip(std::vector<std::int16_t> samples) {
  return std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

AudioMixer::VoiceSettings at(float volume, bool loop = false) { return {{volume, volume}, 1, loop}; }

class AudioMixerTest : public ::testing::Test {
 protected:
  // The left ear's samples of the next `frames` frames.
  std::vector<std::int16_t> mix(size_t frames) {
    // The output is interleaved, left then right, so frame i has its left sample at index 2 * i.
    auto both = stereo(frames);
    std::vector<std::int16_t> left;
    for (size_t i = 0; i < frames; ++i) left.push_back(both[2 * i]);
    return left;
  }
  std::vector<std::int16_t> stereo(size_t frames) {
    std::vector<std::int16_t> out(2 * frames);
    mixer.mix(out.data(), frames);
    return out;
  }
  AudioMixer mixer;
  const int music = 0, horn = 0;  // two sources, known by address
};

// The sums are 1000 + 250, 1000 - 1500 and 30000 + 15000; the last, 45000, is held at 32767
// instead of wrapping round.
TEST_F(AudioMixerTest, VoicesAddUpAtTheirVolumesAndClipAtTheLimits) {
  mixer.play(&music, clip({1000, 1000, 30000}), false, at(1));
  mixer.play(&horn, clip({500, -3000, 30000}), false, at(0.5f));
  EXPECT_EQ(mix(3), (std::vector<std::int16_t>{1250, -500, 32767}));
}

TEST_F(AudioMixerTest, VoiceEndsWithItsClipUnlessItLoops) {
  mixer.play(&music, clip({7, 8}), false, at(1, true));
  mixer.play(&horn, clip({100}), false, at(1));
  EXPECT_EQ(mix(5), (std::vector<std::int16_t>{107, 8, 7, 8, 7}));
  EXPECT_EQ(mixer.voiceCount(&horn), 0u);
  EXPECT_EQ(mixer.voiceCount(&music), 1u);
  mixer.update(&music, at(1, false));  // looping switched off: it plays out and ends
  // Five frames of a two-sample loop leave the voice at its second sample, so 8 is still due
  // before silence.
  EXPECT_EQ(mix(3), (std::vector<std::int16_t>{8, 0, 0}));
  EXPECT_EQ(mixer.voiceCount(&music), 0u);
}

TEST_F(AudioMixerTest, NewClipReplacesTheOldOneWhileOneShotsPlayOver) {
  mixer.play(&music, clip({1, 1, 1}), false, at(1));
  mixer.play(&music, clip({10, 10, 10}), true, at(1));
  mixer.play(&music, clip({100, 100, 100}), false, at(1));
  EXPECT_EQ(mixer.voiceCount(&music), 2u);
  // The 100s replaced the 1s but left the one-shot 10s alone: 100 + 10.
  EXPECT_EQ(mix(1), (std::vector<std::int16_t>{110}));
  mixer.stop(&music);
  EXPECT_EQ(mixer.voiceCount(&music), 0u);
  EXPECT_EQ(mix(1), (std::vector<std::int16_t>{0}));
}

TEST_F(AudioMixerTest, VolumeChangesReachPlayingVoices) {
  mixer.play(&music, clip({1000, 1000}), false, at(1));
  mixer.update(&music, at(0.25f));
  EXPECT_EQ(mix(1), (std::vector<std::int16_t>{250}));
}

TEST_F(AudioMixerTest, EachEarHasItsOwnGain) {
  mixer.play(&horn, clip({1000, 1000}), false, {{0.2f, 0.9f}, 1, false});
  EXPECT_EQ(stereo(2), (std::vector<std::int16_t>{200, 900, 200, 900}));
}

TEST_F(AudioMixerTest, PitchReadsTheClipFasterOrSlowerBetweenItsSamples) {
  mixer.play(&music, clip({0, 100, 200, 300}), false, {{1, 1}, 0.5f, false});
  EXPECT_EQ(mix(4), (std::vector<std::int16_t>{0, 50, 100, 150}));
  mixer.update(&music, {{1, 1}, 2, false});
  // Four frames at half pitch end at position 2, so 200 comes next and a step of 2 then leaves the
  // clip.
  EXPECT_EQ(mix(2), (std::vector<std::int16_t>{200, 0}));  // an octave up it ends in half the time
  EXPECT_EQ(mixer.voiceCount(&music), 0u);
}

TEST_F(AudioMixerTest, ALoopAtAHigherPitchWrapsAroundItsStart) {
  mixer.play(&music, clip({0, 10, 20}), false, {{1, 1}, 2, true});
  // Unwrapped, the positions are 0, 2, 4 and 6; modulo three samples they become 0, 2, 1 and 0.
  EXPECT_EQ(mix(4), (std::vector<std::int16_t>{0, 20, 10, 0}));
}

TEST_F(AudioMixerTest, EmptyClipsAreNotPlayed) {
  mixer.play(&music, clip({}), false, at(1, true));
  mixer.play(&music, nullptr, true, at(1));
  EXPECT_EQ(mixer.voiceCount(&music), 0u);
}

}  // namespace
}  // namespace dl
