/*
 * Decides whether a source may play and until when, and tells the backend, if one is set, of
 * starts and stops. End times are worked out from the clip's length when it starts, so isPlaying()
 * answers from the clock alone and works without a backend. The clip has one end time, and all
 * one-shots share another.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/WavLength.h"

namespace dl {

namespace {
AudioBackend* g_backend = nullptr;
double now() { return Engine::current().unscaledTime(); }
constexpr float kLowestPitch = 0.05f;
}  // namespace

void AudioSource::setBackend(AudioBackend* backend) { g_backend = backend; }
AudioBackend* AudioSource::backend() { return g_backend; }

bool AudioSource::canPlay() const {
  if (isActiveAndEnabled()) return true;
  Log::write("Cannot play a disabled audio source on " + object().path());
  return false;
}

void AudioSource::play() {
  if (!clip || !canPlay()) return;
  clipPlaying_ = true;
  // A 3 s clip at pitch 2 ends after 1.5 s. The pitch floor keeps a zero or negative pitch from
  // giving an endless or negative length, and equals the mixer's lowest pitch.
  clipEnds_ = now() + WavLength::of(*clip) / std::max(pitch, kLowestPitch);
  if (g_backend) g_backend->play(*this, *clip, false);
}

void AudioSource::playOneShot(const AudioClip* once) {
  if (!once || !canPlay()) return;
  // Keeps the latest end: a 0.2 s shot started during a 2 s one must not shorten the time the
  // source counts as playing.
  oneShotsEnd_ = std::max(oneShotsEnd_, now() + WavLength::of(*once) / std::max(pitch, kLowestPitch));
  if (g_backend) g_backend->play(*this, *once, true);
}

void AudioSource::stop() {
  // Read before the fields are cleared, since isPlaying() works from them. A source that has
  // already run out is not reported to the backend again.
  bool was = isPlaying();
  clipPlaying_ = false;
  oneShotsEnd_ = 0;
  if (was && g_backend) g_backend->stop(*this);
}

bool AudioSource::isPlaying() const {
  // now() needs a current engine, so without one nothing counts as playing.
  if (!Engine::exists()) return false;
  return (clipPlaying_ && (loop || now() < clipEnds_)) || now() < oneShotsEnd_;
}

void AudioSource::playClipAt(const AudioClip* clip, Vec3 position, float volume, float maxDistance) {
  if (!clip) return;
  Engine& engine = Engine::current();
  Object* emitter = engine.createObject("One-shot sound");
  emitter->setPosition(position);
  auto* source = emitter->addComponent<AudioSource>();
  // The clip is started by hand below, once every setting is in place; an automatic start as well
  // would play it twice.
  source->playOnAwake = false;
  source->spatial = true;
  source->volume = volume;
  source->maxDistance = maxDistance;
  source->clip = clip;
  source->play();
  engine.destroy(emitter, static_cast<float>(WavLength::of(*clip)) + 0.1f);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

DL_COMPONENT(AudioSource) {
  cls.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("music", &AudioSource::music)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("pitch", &AudioSource::pitch)
      .field("spatial", &AudioSource::spatial)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop);
}

}  // namespace dl
