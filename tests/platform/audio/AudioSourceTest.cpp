/*
 * Drives audio sources inside a running engine and checks two things: whether a source counts
 * itself as playing, and which play and stop calls reach the backend. No sound is made; a
 * recording backend turns each call into a string, and time passes only as the tests run frames of
 * a chosen length. Later tests skip the backend and check the gains and pitch worked out for a
 * source and a listener, or the components that start sounds by themselves.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/audio/AmbientCalls.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SdlAudio.h"
#include "platform/audio/WavBytes.h"
#include "platform/settings/Settings.h"

namespace dl::test {
namespace {

// Records what a real backend would be told.
class RecordingBackend : public AudioBackend {
 public:
  // The names are copied into the event, so the record stays readable after the source itself is
  // destroyed.
  void play(const AudioSource& source, const AudioClip& clip, bool oneShot) override {
    events.push_back(source.object().name + (oneShot ? " once " : " play ") + clip.name);
  }
  void stop(const AudioSource& source) override { events.push_back(source.object().name + " stop"); }
  std::vector<std::string> events;
};

// Half-second door creak and a two-second song, at 8000 samples a second.
class AudioSourceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The clips must exist before the engine starts, since the scene refers to them by name. One
    // byte is one sample, so 4000 at 8000 a second last 0.5 s and 16000 last 2 s.
    assets.write("resources/Creak.wav", wavBytes(8000, 4000));
    assets.write("resources/Song.wav", wavBytes(8000, 16000));
    startEngine(R"({"objects": [
      {"name": "Door", "components": [{"type": "AudioSource", "clip": "Creak", "playOnAwake": false}]},
      {"name": "Music", "active": false, "components": [{"type": "AudioSource", "clip": "Song", "volume": 3}]}]})");
    door = component<AudioSource>("/Door");
    music = component<AudioSource>("/Music");
    AudioSource::setBackend(&backend);
  }
  // The backend pointer is static while the recorder belongs to the fixture, so it is cleared
  // before the recorder goes away.
  void TearDown() override { AudioSource::setBackend(nullptr); }

  const AudioClip* clip(const std::string& name) { return engine().resources().clip(name); }

  AudioSource* door = nullptr;
  AudioSource* music = nullptr;
  RecordingBackend backend;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthFromItsStart) {
  EXPECT_FALSE(door->isPlaying());
  door->play();
  runFrames(2, 0.2f);
  EXPECT_TRUE(door->isPlaying());
  door->play();  // from the start again: another half second
  runFrames(2, 0.2f);
  EXPECT_TRUE(door->isPlaying());
  // 0.6 s after the restart the half second is over. The events below hold no stop, neither for
  // the restart nor for a clip that ran out.
  runFrames(1, 0.2f);
  EXPECT_FALSE(door->isPlaying());
  EXPECT_EQ(backend.events, (std::vector<std::string>{"Door play Creak", "Door play Creak"}));
}

TEST_F(AudioSourceTest, PlayingRunsInUnscaledTimeSoAPausedGameKeepsItsSounds) {
  engine().setTimeScale(0.001f);
  door->play();
  // These frames last 0.6 s unscaled but only 0.0006 s in game time, so the creak can have ended
  // only if scaling is ignored.
  runFrames(3, 0.2f);
  EXPECT_FALSE(door->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipPlaysUntilStopped) {
  door->loop = true;
  door->play();
  // Two seconds is four times the creak's length.
  runFrames(10, 0.2f);
  EXPECT_TRUE(door->isPlaying());
  door->stop();
  EXPECT_FALSE(door->isPlaying());
  EXPECT_EQ(backend.events, (std::vector<std::string>{"Door play Creak", "Door stop"}));
}

TEST_F(AudioSourceTest, AOneShotPlaysOverTheClipWithoutReplacingItAndStopEndsBoth) {
  door->clip = clip("Song");
  door->play();
  door->playOneShot(clip("Creak"));
  EXPECT_EQ(door->clip, clip("Song"));
  // After 1 s the creak is over, but the song has another second to go.
  runFrames(5, 0.2f);
  EXPECT_TRUE(door->isPlaying());  // the song goes on after the creak

  // Without a clip of its own the source plays only as long as the one-shot: still on at 0.4 s,
  // over at 0.6 s.
  door->clip = nullptr;
  door->stop();
  door->playOneShot(clip("Creak"));
  runFrames(2, 0.2f);
  EXPECT_TRUE(door->isPlaying());
  runFrames(1, 0.2f);
  EXPECT_FALSE(door->isPlaying());

  door->playOneShot(clip("Creak"));
  door->stop();
  EXPECT_FALSE(door->isPlaying());
  EXPECT_EQ(backend.events, (std::vector<std::string>{"Door play Song", "Door once Creak", "Door stop",
                                                      "Door once Creak", "Door once Creak", "Door stop"}));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipEachTimeTheSourceIsEnabledAndDisablingStopsIt) {
  // The object is inactive in the scene, so nothing has started yet even though the source plays
  // on awake.
  EXPECT_FALSE(music->isPlaying());
  music->object().setActive(true);
  EXPECT_TRUE(music->isPlaying());
  music->setEnabled(false);
  EXPECT_FALSE(music->isPlaying());
  music->setEnabled(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(backend.events,
            (std::vector<std::string>{"Music play Song", "Music stop", "Music play Song"}));
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlayAndSaysSo) {
  door->setEnabled(false);
  door->play();
  door->playOneShot(clip("Creak"));
  EXPECT_FALSE(door->isPlaying());
  EXPECT_TRUE(logged("Cannot play a disabled audio source on /Door"));
  // Disabling a source that was not playing sends no stop either.
  EXPECT_TRUE(backend.events.empty());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
  door->clip = nullptr;
  door->play();
  door->playOneShot(nullptr);
  EXPECT_FALSE(door->isPlaying());
  EXPECT_TRUE(backend.events.empty());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndPlayAndStopAreReachableByName) {
  // The scene asks for a volume of 3.
  EXPECT_FLOAT_EQ(music->volume, 1);
  door->object().sendMessage("Play");
  EXPECT_TRUE(door->isPlaying());
  door->object().sendMessage("Stop");
  EXPECT_FALSE(door->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceTellsTheBackendItStopped) {
  door->play();
  engine().destroy(&door->object());
  // The stop is looked for only after a frame, so it need not arrive within destroy itself.
  runFrames(1);
  EXPECT_EQ(backend.events, (std::vector<std::string>{"Door play Creak", "Door stop"}));
}


TEST_F(AudioSourceTest, APitchedClipPlaysForItsLengthAtThatPitch) {
  door->pitch = 2;
  door->play();
  runFrames(1, 0.2f);
  EXPECT_TRUE(door->isPlaying());
  runFrames(1, 0.1f);
  EXPECT_FALSE(door->isPlaying());  // half a second at double speed is a quarter
}

TEST_F(AudioSourceTest, ASpatialSourceIsHeardFromItsPlaceAndAFlatOneInBothEarsAlike) {
  AudioListener listener{{0, 0, 0}, Quat::identity()};
  door->object().setPosition({-3, 0, 0});
  door->volume = 0.5f;
  door->pitch = 1.5f;
  // The source already stands to the left, yet both ears get its plain volume because it is not
  // spatial.
  AudioMixer::VoiceSettings flat = SdlAudio::settingsOf(*door, listener);
  EXPECT_FLOAT_EQ(flat.gains.left, 0.5f);
  EXPECT_FLOAT_EQ(flat.gains.right, 0.5f);
  EXPECT_FLOAT_EQ(flat.pitch, 1.5f);
  door->spatial = true;
  door->minDistance = 1;
  AudioMixer::VoiceSettings placed = SdlAudio::settingsOf(*door, listener);
  EXPECT_NEAR(placed.gains.left, 0.5f / 3, 1e-4);  // on the left, three times the near distance away
  EXPECT_NEAR(placed.gains.right, 0, 1e-4);
}

TEST_F(AudioSourceTest, TheSettingsVolumesScaleMusicAndEffectsApart) {
  Settings changed;
  changed.masterVolume = 0.5f;
  changed.musicVolume = 0.4f;
  changed.effectsVolume = 0.8f;
  Settings::save(changed);
  AudioListener listener{{0, 0, 0}, Quat::identity()};
  // As an effect the door gets master 0.5 times 0.8; marked as music below, it gets 0.5 times 0.4.
  // The settings are not passed in, so the saved ones must be picked up.
  EXPECT_FLOAT_EQ(SdlAudio::settingsOf(*door, listener).gains.left, 0.4f);
  door->music = true;
  EXPECT_FLOAT_EQ(SdlAudio::settingsOf(*door, listener).gains.right, 0.2f);
}

TEST_F(AudioSourceTest, AClipPlayedAtAPointSoundsFromThereAndItsEmitterGoesAfterIt) {
  // Searches the engine afresh on each call, so no pointer to an emitter is kept past its removal.
  auto emitters = [&] {
    std::vector<AudioSource*> found;
    engine().forEachComponent([&](Component& c) {
      if (auto* s = dynamic_cast<AudioSource*>(&c); s && s->object().name == "One-shot sound") found.push_back(s);
    });
    return found;
  };
  AudioSource::playClipAt(clip("Creak"), {5, 0, 2});
  EXPECT_EQ(backend.events, (std::vector<std::string>{"One-shot sound play Creak"}));
  ASSERT_EQ(emitters().size(), 1u);
  EXPECT_TRUE(emitters()[0]->spatial);
  EXPECT_EQ(emitters()[0]->object().position(), (Vec3{5, 0, 2}));
  // 0.8 s outlasts the half-second creak, after which the emitter must be gone.
  runFrames(4, 0.2f);
  EXPECT_TRUE(emitters().empty());
}

TEST_F(AudioSourceTest, AnAnimalCallsNowAndThenWithinItsIntervals) {
  auto* calls = door->object().addComponent<AmbientCalls>();
  calls->minInterval = 2;
  calls->maxInterval = 3;
  door->object().setActive(false);
  door->object().setActive(true);
  // Intervals of 3 s give calls at 3, 6 and 9 s; intervals of 2 s give at most five. The door does
  // not play on awake, so switching it back on adds no event of its own.
  runFrames(100, 0.1f);  // ten seconds: three to five calls
  size_t count = backend.events.size();
  EXPECT_GE(count, 3u);
  EXPECT_LE(count, 5u);
  for (const auto& e : backend.events) EXPECT_EQ(e, "Door play Creak");
}

}  // namespace
}  // namespace dl::test
