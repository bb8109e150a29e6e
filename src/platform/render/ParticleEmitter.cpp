/*
 * Simulates short-lived sprites in step with the frames that are drawn. advanceTo() turns game
 * time into a bounded step for advance(), which drops expired particles, moves the rest, and then
 * spawns what the queued bursts and the running stream ask for. New particles come last, so they
 * are first drawn at age 0 where they were born. Size, colour and light are not stored but worked
 * out from a particle's progress through its life. Disabling clears all of this, so an emitter
 * starts afresh when it is enabled again.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Registration.h"

namespace dl {

namespace {

// A frame drawn after a long gap (the object was switched off, the game was
// away) goes on from where it was, not through the whole gap at once.
constexpr float kLongestStep = 0.25f;
constexpr double kWatchedFor = 0.5;

float mix(float a, float b, float t) { return a + (b - a) * t; }

// The counts at this quality: a burst or a cap never falls to nothing.
int scaled(int count, float share) {
  if (count <= 0) return 0;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * share)));
}

}  // namespace

// The lowest bit is set because xorshift never leaves zero. Emitters of the same name run through
// the same sequence.
void ParticleEmitter::awake() { seed_ = static_cast<std::uint32_t>(std::hash<std::string>{}(object().name)) | 1u; }

// Only queues the particles; advance() spawns them and empties the queue.
void ParticleEmitter::emit(int count) { pending_ = std::clamp(pending_ + count, 0, maxParticles); }

void ParticleEmitter::advance(float seconds, float share) {
  share = std::clamp(share, 0.0f, 1.0f);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += seconds;
    return p.age >= p.life;
  });
  // Held at zero so that strong drag stops a particle instead of reversing it: drag 5 over 0.25 s
  // would otherwise give -0.25.
  float keep = std::max(0.0f, 1 - drag * seconds);
  for (Particle& p : particles_) {
    p.velocity = p.velocity * keep + gravity * seconds;
    p.position = p.position + p.velocity * seconds;
  }
  int count = scaled(pending_, share);
  pending_ = 0;
  if (emitting) {
    // Carries fractions between frames: at rate 20 and full share, a sixtieth of a second adds a
    // third, so one particle appears every third frame.
    owed_ += rate * share * seconds;
    float whole = std::floor(owed_ + 1e-4f);  // sixtieths of a second add up a hair short in floats
    // The small allowance above can round up past what is owed, which would leave a negative
    // remainder.
    owed_ = std::max(0.0f, owed_ - whole);
    count += static_cast<int>(whole);
  } else {
    owed_ = 0;
  }
  spawn(count, scaled(maxParticles, share));
}

void ParticleEmitter::advanceTo(double now, float share) {
  // The first frame after enabling takes a step of zero, yet advance() still runs, so a waiting
  // burst shows at once.
  float seconds = drawnAt_ < 0 ? 0 : std::clamp(static_cast<float>(now - drawnAt_), 0.0f, kLongestStep);
  drawnAt_ = now;
  advance(seconds, share);
}

bool ParticleEmitter::watched() const { return drawnAt_ >= 0 && Time::time() - drawnAt_ <= kWatchedFor; }

// Each particle sets off in a random direction within the cone round the forward axis.
void ParticleEmitter::spawn(int count, int cap) {
  const Object& o = object();
  float cosEdge = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDegToRad);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i) {
    // Even steps in the cosine cover the cone's cap evenly; even steps in the angle would crowd
    // the axis.
    float cosTheta = mix(1, cosEdge, random());
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float phi = random() * 2 * std::numbers::pi_v<float>;
    Vec3 direction{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    Vec3 offset = Vec3{random() - 0.5f, random() - 0.5f, random() - 0.5f} * (2 * radius);
    Particle p;
    // With a lifetime of 1 and a spread of 0.3, lives fall between 0.7 and 1.3 seconds.
    p.life = lifetime * (1 + static_cast<float>(lifetimeSpread) * (2 * random() - 1));
    p.velocity = direction * (speed * mix(0.6f, 1, random()));
    p.position = offset;
    if (!localSpace) {
      p.velocity = o.rotation() * p.velocity;
      p.position = o.position() + offset;
    }
    particles_.push_back(p);
  }
}

float ParticleEmitter::sizeOf(const Particle& p) const { return mix(startSize, endSize, progress(p)); }

Color ParticleEmitter::colourOf(const Particle& p) const {
  float t = progress(p);
  return {mix(startColor.r, endColor.r, t), mix(startColor.g, endColor.g, t), mix(startColor.b, endColor.b, t),
          mix(startColor.a, endColor.a, t)};
}

float ParticleEmitter::lightShare() const {
  float share = 0;
  for (const Particle& p : particles_) share = std::max(share, 1 - progress(p));
  return share;
}

void ParticleEmitter::onDisable() {
  particles_.clear();
  pending_ = 0;
  owed_ = 0;
  drawnAt_ = -1;
}

// xorshift: the effects' own sequence.
float ParticleEmitter::random() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

DL_COMPONENT(ParticleEmitter) {
  // The cast at the end picks the emit() without arguments, which adds `burst`, from the two
  // overloads.
  cls.field("emitting", &ParticleEmitter::emitting)
      .field("rate", &ParticleEmitter::rate)
      .field("burst", &ParticleEmitter::burst)
      .field("maxParticles", &ParticleEmitter::maxParticles)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("lifetimeSpread", &ParticleEmitter::lifetimeSpread)
      .field("speed", &ParticleEmitter::speed)
      .field("spreadDegrees", &ParticleEmitter::spreadDegrees)
      .field("radius", &ParticleEmitter::radius)
      .field("gravity", &ParticleEmitter::gravity)
      .field("drag", &ParticleEmitter::drag)
      .field("startSize", &ParticleEmitter::startSize)
      .field("endSize", &ParticleEmitter::endSize)
      .field("startColor", &ParticleEmitter::startColor)
      .field("endColor", &ParticleEmitter::endColor)
      .field("additive", &ParticleEmitter::additive)
      .field("localSpace", &ParticleEmitter::localSpace)
      .field("lightIntensity", &ParticleEmitter::lightIntensity)
      .field("lightColor", &ParticleEmitter::lightColor)
      .field("lightRange", &ParticleEmitter::lightRange)
      .op("Emit", static_cast<void (ParticleEmitter::*)()>(&ParticleEmitter::emit));
}

// Particles born in the world stay where they were born in it.
void ParticleEmitter::originShifted(Vec3 by) {
  // Local positions are relative to the object, so a shift of the world's origin does not change
  // them.
  if (localSpace) return;
  for (Particle& p : particles_) p.position -= by;
}

}  // namespace dl
