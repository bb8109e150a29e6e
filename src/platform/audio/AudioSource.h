#pragma once
// A sound emitter on an object. A clip plays for its length (from its WAV header)
// in unscaled time, so pausing the game does not stretch music and sounds; a
// looping clip plays until stopped. Disabling the source or its object stops it,
// and with playOnAwake it starts its clip again each time it is enabled.
// A spatial source is heard from where its object is, louder near the view and
// on the side it lies (see AudioListener); any other plays straight into both ears.
// The settings' master volume scales every source, and the music or the effects
// volume each source as it is music or not.
#include "platform/Math.h"
#include "platform/Component.h"
#include "platform/FieldTypes.h"

namespace dl {

class AudioBackend;

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  UnitFloat volume = 1;
  bool loop = false;
  bool playOnAwake = true;
  /// Playback speed and pitch together: 1 as recorded, 2 an octave up.
  float pitch = 1;
  bool spatial = false;
  /// Music takes the music volume of the settings; everything else the effects volume.
  bool music = false;
  float minDistance = 2;   ///< Metres within which a spatial source is at full loudness.
  float maxDistance = 80;  ///< Metres from which it is silent.

  /// Plays `clip` from its start, replacing whatever the source played but its one-shots.
  void play();
  /// Plays `once` over whatever the source already plays, leaving `clip` as it is.
  void playOneShot(const AudioClip* once);
  /// Stops the clip and every one-shot.
  void stop();
  /// Whether the clip or any one-shot is still sounding.
  bool isPlaying() const;

  /// Plays `clip` once from `position` in the world on a short-lived object of its
  /// own, which goes when the clip has played; for shots and hits.
  static void playClipAt(const AudioClip* clip, Vec3 position, float volume = 1, float maxDistance = 80);

  static void setBackend(AudioBackend* backend);
  static AudioBackend* backend();

  void onEnable() override;
  void onDisable() override;

 private:
  bool canPlay() const;

  bool clipPlaying_ = false;
  double clipEnds_ = 0;      // unscaled time
  double oneShotsEnd_ = 0;   // unscaled time at which the last one-shot ends
};

}  // namespace dl
