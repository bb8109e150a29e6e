#pragma once
// Small puffs and sparks drawn as camera-facing sprites: dust behind a wheel, a
// muzzle's flash. Particles leave the object's forward axis in a cone of
// `spreadDegrees`, slow with `drag`, fall (or rise) with `gravity` (m/s²), and
// grow from `startSize` to `endSize` metres while they fade from `startColor` to
// `endColor` over their life. A stream runs while `emitting` is on; emit() adds a
// `burst` at once. With `lightIntensity` above 0 a point light shines from the
// object while the newest particle lives, fading with it (a flash).
//
// Particles are only the show: they are simulated when a frame is drawn (the
// render list moves them on), so headless runs spend nothing on them, and they
// touch no collider and no game time. Their own random numbers leave the game's
// sequence alone. The quality setting scales the counts down.
//
//   { "type": "ParticleEmitter", "rate": 30, "lifetime": 1.2, "speed": 1.5,
//     "startColor": [0.6, 0.5, 0.35, 0.5], "endColor": [0.6, 0.5, 0.35, 0] }
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/Math.h"

namespace dl {

struct Particle {
  Vec3 position;  ///< World space, or the object's own with `localSpace`.
  Vec3 velocity;
  float age = 0, life = 1;
};

class ParticleEmitter : public Component {
 public:
  bool emitting = false;
  float rate = 20;         ///< Particles a second while emitting.
  int burst = 8;           ///< Particles an emit() adds.
  int maxParticles = 64;   ///< Alive at once, at full quality.
  float lifetime = 1;      ///< Seconds.
  UnitFloat lifetimeSpread = 0.3f;  ///< Lives vary by up to this share either way.
  float speed = 1;         ///< Metres a second as a particle leaves.
  float spreadDegrees = 30;
  float radius = 0;        ///< Particles start up to this many metres off the object along each axis.
  Vec3 gravity;            ///< In the particles' space: the world's, or the object's own with `localSpace`.
  float drag = 0;          ///< Share of speed lost a second.
  float startSize = 0.2f, endSize = 0.5f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  bool additive = false;   ///< Adds light (flashes, sparks) rather than covering (dust).
  bool localSpace = false; ///< Particles ride with the object (a muzzle) instead of staying where they were born.
  float lightIntensity = 0;
  Color lightColor{1, 0.8f, 0.5f, 1};
  float lightRange = 6;

  /// Adds a burst, shown from the next drawn frame.
  void emit() { emit(burst); }
  void emit(int count);
  /// Moves the particles on by `seconds`, spawning `share` (0..1, from the
  /// quality setting) of the counts asked for.
  void advance(float seconds, float share);
  /// Moves on to game time `now`; a long gap (the object was not drawn) is cut short.
  void advanceTo(double now, float share);
  const std::vector<Particle>& particles() const { return particles_; }
  /// Whether a frame drew it within the last half second: what feeds it can rest otherwise.
  bool watched() const;
  /// How far along its life a particle is, 0..1.
  static float progress(const Particle& p) { return p.life > 0 ? p.age / p.life : 1; }
  float sizeOf(const Particle& p) const;
  Color colourOf(const Particle& p) const;
  /// The flash light's share of `lightIntensity` now: the newest particle's remaining life.
  float lightShare() const;

  void awake() override;
  void onDisable() override;
  void originShifted(Vec3 by) override;

 private:
  void spawn(int count, int cap);
  float random();

  std::vector<Particle> particles_;
  int pending_ = 0;
  float owed_ = 0;  // fractions of a particle the stream has yet to spawn
  double drawnAt_ = -1;
  std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace dl
