/*
 * Steps particle emitters through fixed 1/60 s frames and counts what lives, first by calling
 * advance() directly and then through RenderList::gather with an engine running. The share passed
 * along scales the stream rate, the burst size and the particle cap. Calling emit() only queues a
 * burst, which appears at the next advance, so each check needs a step or a gather first. The last
 * test uses the same scene for the colour flash of a hit object.
 */
#include "platform/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/fps/HitFlash.h"
#include "platform/fps/Weapon.h"
#include "platform/render/RenderList.h"

namespace dl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class ParticleEmitterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The stream's particles live 10 s, longer than its tests run, so its counts show spawning
    // alone. The muzzle's spread is a fraction of its lifetime: 0.5 s give or take 20% is 0.4 to
    // 0.6 s.
    startEngine(R"({"objects": [
      {"name": "Stream", "position": [5, 0, 0], "components": [{"type": "ParticleEmitter", "rate": 20,
       "maxParticles": 100, "lifetime": 10, "lifetimeSpread": 0}]},
      {"name": "Muzzle", "position": [0, 1, 2], "layer": 9, "components": [{"type": "ParticleEmitter", "burst": 6,
       "maxParticles": 8, "lifetime": 0.5, "lifetimeSpread": 0.2, "speed": 0, "localSpace": true,
       "lightIntensity": 4, "lightRange": 7}]},
      {"name": "Deer", "components": [{"type": "MeshRenderer", "color": [0.5, 0.5, 0.5]}, {"type": "HitFlash",
       "color": [3, 1, 1], "seconds": 0.5}]}]})");
    stream = component<ParticleEmitter>("/Stream");
    muzzle = component<ParticleEmitter>("/Muzzle");
  }
  static size_t afterSteps(ParticleEmitter& e, int steps, float share) {
    for (int i = 0; i < steps; ++i) e.advance(kStep, share);
    return e.particles().size();
  }
  ParticleEmitter* stream = nullptr;
  ParticleEmitter* muzzle = nullptr;
};

TEST_F(ParticleEmitterTest, AStreamSpawnsItsRateAtFullQualityAndItsShareBelow) {
  struct Case {
    float share;
    size_t perSecond;
  };
  // Sixty steps make one second, so 20 a second gives 20, 20 * 0.7 = 14 and 20 * 0.35 = 7.
  for (Case c : {Case{1, 20}, Case{0.7f, 14}, Case{0.35f, 7}}) {
    SCOPED_TRACE(c.share);
    stream->onDisable();  // starts afresh
    stream->emitting = true;
    EXPECT_EQ(afterSteps(*stream, 60, c.share), c.perSecond);
    stream->emitting = false;
    EXPECT_EQ(afterSteps(*stream, 60, c.share), c.perSecond);  // stopping keeps the living ones
  }
}

TEST_F(ParticleEmitterTest, AStreamNeverOutgrowsItsCapAtTheQuality) {
  // A second at this rate asks for 1000 particles, far over the cap of 100. The share scales the
  // cap too: 100 * 0.35 = 35.
  stream->rate = 1000;
  stream->emitting = true;
  EXPECT_EQ(afterSteps(*stream, 60, 1), 100u);
  stream->onDisable();
  stream->emitting = true;
  EXPECT_EQ(afterSteps(*stream, 60, 0.35f), 35u);
}

TEST_F(ParticleEmitterTest, ABurstShowsOnceAndDiesWithinItsLifetimes) {
  muzzle->emit();
  EXPECT_TRUE(muzzle->particles().empty());  // not before a frame draws it
  EXPECT_EQ(afterSteps(*muzzle, 1, 1), 6u);
  for (const Particle& p : muzzle->particles()) {
    EXPECT_GE(p.life, 0.4f);
    EXPECT_LE(p.life, 0.6f);
  }
  EXPECT_EQ(afterSteps(*muzzle, 23, 1), 6u);  // 0.4 s: every one still lives
  EXPECT_EQ(afterSteps(*muzzle, 13, 1), 0u);  // 0.62 s: every one is gone
  EXPECT_EQ(afterSteps(*muzzle, 60, 1), 0u);  // and none comes back
}

TEST_F(ParticleEmitterTest, BurstsShrinkWithTheQualityButNeverToNothingAndQueueNoMoreThanTheCap) {
  muzzle->emit();
  // 6 * 0.35 = 2.1 comes down to 2, while the single particle below, at 0.1, is kept at one. The
  // hundred bursts at the end ask for 600 and are held to maxParticles, 8.
  EXPECT_EQ(afterSteps(*muzzle, 1, 0.35f), 2u);
  muzzle->onDisable();
  muzzle->emit(1);
  EXPECT_EQ(afterSteps(*muzzle, 1, 0.1f), 1u);
  muzzle->onDisable();
  for (int i = 0; i < 100; ++i) muzzle->emit();  // shots while nothing was drawn
  EXPECT_EQ(afterSteps(*muzzle, 1, 1), 8u);
}

TEST_F(ParticleEmitterTest, TheRenderListMovesParticlesOnAndShowsThemWhereTheirObjectIs) {
  RenderList list;
  list.particleShare = 0.35f;
  muzzle->emit();
  // An emitter counts as watched only once a render list has gathered it.
  EXPECT_FALSE(muzzle->watched());
  list.gather(engine());
  EXPECT_TRUE(muzzle->watched());
  ASSERT_EQ(list.particles.size(), 2u);
  for (const ParticleInstance& p : list.particles) {
    EXPECT_EQ(p.layer, 9);
    EXPECT_TRUE((p.position - Vec3{0, 1, 2}).magnitude() < 1e-4f);  // a muzzle's particles ride with it
  }
  ASSERT_EQ(list.lights.size(), 1u);
  EXPECT_EQ(list.lights[0].type, LightType::Point);
  EXPECT_FLOAT_EQ(list.lights[0].intensity, 4);
  EXPECT_FLOAT_EQ(list.lights[0].range, 7);
  // The muzzle is in local space and its speed is 0, so particles already alive must show at the
  // new z = 3.
  find("/Muzzle")->setPosition({0, 1, 3});
  runFrames(6, kStep);  // 0.1 s
  list.gather(engine());
  ASSERT_EQ(list.particles.size(), 2u);
  EXPECT_NEAR(list.particles[0].position.z, 3, 1e-4f);
  ASSERT_EQ(list.lights.size(), 1u);
  EXPECT_LT(list.lights[0].intensity, 4 * 0.9f);  // the flash fades with its particles
  // Half a second on top of the 0.1 s already run reaches 0.6 s, the longest life a particle can
  // have, and the light must go with the last of them.
  for (int i = 0; i < 30; ++i) {
    runFrames(1, kStep);
    list.gather(engine());
  }
  EXPECT_TRUE(list.particles.empty());
  EXPECT_TRUE(list.lights.empty());
}

TEST_F(ParticleEmitterTest, AStreamLeavesItsParticlesBehindAMovingObject) {
  RenderList list;
  stream->emitting = true;
  // With no speed of their own, particles stay where they were spawned, so each one's z tells the
  // frame it came from.
  stream->speed = 0;
  for (int i = 0; i < 30; ++i) {
    find("/Stream")->setPosition({5, 0, static_cast<float>(i)});
    runFrames(1, kStep);
    list.gather(engine());
  }
  // Half a second at 20 a second is about 10 particles; 8 leaves room for rounding. The oldest
  // come first in the list, so the front lies near the start of the path and the back near z = 29.
  ASSERT_GE(list.particles.size(), 8u);
  EXPECT_LT(list.particles.front().position.z, 5);
  EXPECT_GT(list.particles.back().position.z, 25);
}

TEST_F(ParticleEmitterTest, AHitFlashesTheAnimalAndFadesBack) {
  RenderList list;
  list.gather(engine());
  ASSERT_EQ(list.shapes.size(), 1u);
  EXPECT_FLOAT_EQ(list.shapes[0].color.r, 0.5f);
  Weapon::deliverHit(*find("/Deer"));
  list.gather(engine());
  // The flash colour multiplies the renderer's: red 0.5 * 3 = 1.5, green 0.5 * 1 = 0.5.
  EXPECT_FLOAT_EQ(list.shapes[0].color.r, 1.5f);
  EXPECT_FLOAT_EQ(list.shapes[0].color.g, 0.5f);
  runFrames(15, kStep);  // half way
  list.gather(engine());
  // After 0.25 of the 0.5 s the red factor has dropped from 3 to 2, giving 0.5 * 2 = 1.0.
  EXPECT_NEAR(list.shapes[0].color.r, 1.0f, 0.02f);
  runFrames(16, kStep);
  list.gather(engine());
  EXPECT_FLOAT_EQ(list.shapes[0].color.r, 0.5f);
}

}  // namespace
}  // namespace dl::test
