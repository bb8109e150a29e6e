#pragma once
// What makes sources audible. AudioSource keeps the rules (what plays, for how
// long); a backend set with AudioSource::setBackend is told of every start and
// stop and reads a playing source's volume and loop flag itself. A source is told
// stopped before it is disabled or destroyed, so a backend may hold it until then.
namespace dl {

class AudioSource;
struct AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// `clip` starts from its beginning on `source`; a one-shot plays over what the
  /// source already plays, anything else replaces it.
  virtual void play(const AudioSource& source, const AudioClip& clip, bool oneShot) = 0;
  /// Everything on `source` stops, one-shots included.
  virtual void stop(const AudioSource& source) = 0;
};

}  // namespace dl
