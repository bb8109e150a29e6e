#pragma once
// Makes audio sources audible through the SDL audio device: clips are read from
// their WAV files (any format SDL reads), converted once to the mixer's mono
// 22 kHz and mixed to stereo in the device's callback, spatial sources placed
// around the listener. Without an audio device the game runs silent.
#include <map>
#include <memory>
#include <vector>

#include "platform/Handle.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"

namespace dl {

class SdlAudio : public AudioBackend {
 public:
  static constexpr int kSampleRate = 22050;

  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool isOpen() const { return device_ != 0; }
  void play(const AudioSource& source, const AudioClip& clip, bool oneShot) override;
  void stop(const AudioSource& source) override;
  /// Once a frame, with the view's pose: passes on where the sources are, their
  /// volume, pitch and loop changes, and forgets sources that are gone.
  void update(const AudioListener& listener);
  /// Silence while the window is away (another window has the keyboard); the sources
  /// keep their places and go on where they were when it comes back.
  void setMuted(bool muted);
  /// A source's gains and pitch as the mixer wants them, heard by `listener`.
  static AudioMixer::VoiceSettings settingsOf(const AudioSource& source, const AudioListener& listener);

 private:
  AudioMixer::Samples samples(const AudioClip& clip);
  static void callback(void* self, unsigned char* stream, int bytes);

  unsigned device_ = 0;
  AudioMixer mixer_;
  AudioListener listener_;
  std::map<const AudioClip*, AudioMixer::Samples> clips_;
  std::map<const AudioSource*, Ref<const AudioSource>> playing_;
};

}  // namespace dl
