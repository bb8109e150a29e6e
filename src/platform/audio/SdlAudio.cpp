/*
 * Connects audio sources to an SDL device whose callback pulls stereo blocks from the mixer on
 * SDL's audio thread. The game's side changes the mixer only between locking and unlocking the
 * device, as the callback reads the same voices. Clips are decoded on first play and kept by
 * address, and playing_ holds the sources whose settings update() must refresh. If the device did
 * not open, device_ stays 0 and playing, stopping and muting do nothing.
 */
#include "platform/audio/SdlAudio.h"

#include <SDL.h>

#include <cstring>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/settings/Settings.h"

namespace dl {

namespace {

// A clip in the mixer's format, or nothing when SDL cannot read or convert it.
std::vector<std::int16_t> decode(const AudioClip& clip) {
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(clip.file.string().c_str(), &wav, &data, &length)) {
    Log::write("Cannot play " + clip.name + ": " + SDL_GetError());
    return {};
  }
  SDL_AudioCVT cvt;
  std::vector<std::int16_t> out;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, SdlAudio::kSampleRate) >= 0) {
    // SDL converts in place and may need more room on the way than the input takes, so the buffer
    // is len_mult times the file's data.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) == 0) {
      // len_cvt is the converted size in bytes; 1000 bytes make 500 samples.
      out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(std::int16_t));
      std::memcpy(out.data(), buffer.data(), out.size() * sizeof(std::int16_t));
    }
  }
  SDL_FreeWAV(data);
  return out;
}

}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::write(std::string("No sound: ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  // With no format changes allowed, SDL converts for the hardware itself and the callback can rely
  // on 16-bit stereo at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    Log::write(std::string("No sound: ") + SDL_GetError());
    return;
  }
  // SDL opens a device paused; the callback runs only from here on.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  // Closing the device ends the callback before mixer_, which it uses, is destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::setMuted(bool muted) {
  if (device_) SDL_PauseAudioDevice(device_, muted ? 1 : 0);
}

void SdlAudio::callback(void* self, unsigned char* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  // A stereo frame takes 4 bytes, so a block of 2048 bytes is 512 frames.
  audio->mixer_.mix(reinterpret_cast<std::int16_t*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

AudioMixer::VoiceSettings SdlAudio::settingsOf(const AudioSource& source, const AudioListener& listener) {
  AudioMixer::VoiceSettings settings;
  const Settings& heard = Settings::current();
  float volume = source.volume * heard.masterVolume * (source.music ? heard.musicVolume : heard.effectsVolume);
  settings.gains = source.spatial ? listener.hear(source.object().position(), source.minDistance, source.maxDistance)
                                  : EarGains{};
  settings.gains.left *= volume;
  settings.gains.right *= volume;
  settings.pitch = source.pitch;
  settings.loop = source.loop;
  return settings;
}

AudioMixer::Samples SdlAudio::samples(const AudioClip& clip) {
  auto& cached = clips_[&clip];
  // A clip that failed to decode is cached as an empty vector, so its file is not read again at
  // each play; the mixer ignores empty clips.
  if (!cached) cached = std::make_shared<const std::vector<std::int16_t>>(decode(clip));
  return cached;
}

void SdlAudio::play(const AudioSource& source, const AudioClip& clip, bool oneShot) {
  if (!device_) return;
  // Decoded before the lock is taken, so reading a file does not hold up the callback.
  AudioMixer::Samples clipSamples = samples(clip);
  playing_[&source] = &source;
  SDL_LockAudioDevice(device_);
  mixer_.play(&source, std::move(clipSamples), oneShot, settingsOf(source, listener_));
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::stop(const AudioSource& source) {
  if (!device_) return;
  playing_.erase(&source);
  SDL_LockAudioDevice(device_);
  mixer_.stop(&source);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::update(const AudioListener& listener) {
  // Kept so that a sound started between two updates is placed by the latest view.
  listener_ = listener;
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  for (auto it = playing_.begin(); it != playing_.end();) {
    const AudioSource* source = it->second.get();
    // No voices left means that the callback has mixed the sound to its end. For a source that is
    // gone, the map key still serves to remove its voices, as the mixer never reads through it.
    if (source && mixer_.voiceCount(it->first) > 0) {
      mixer_.update(it->first, settingsOf(*source, listener_));
      ++it;
    } else {
      mixer_.stop(it->first);
      it = playing_.erase(it);
    }
  }
  SDL_UnlockAudioDevice(device_);
}

}  // namespace dl
