// One physics frame of a populated map: dynamic crates and balls raining onto a
// 500 x 500 ground scattered with static obstacles.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace dl;

constexpr float kGround = 500;
constexpr int kObstacles = 200;
// Bodies are dropped again after this many frames, so the benchmark keeps
// measuring falls and landings rather than a world gone to sleep.
constexpr int kRelaunchEvery = 150;

void addBox(Object& o, Vec3 size) { o.addComponent<BoxCollider>()->size = size; }

void buildMap(Engine& engine) {
  Object* ground = engine.createObject("Ground");
  ground->setPosition({0, -0.5f, 0});
  addBox(*ground, {kGround, 1, kGround});
  for (int i = 0; i < kObstacles; ++i) {
    Object* rock = engine.createObject("Rock");
    rock->setPosition({Random::range(-200.0f, 200.0f), 1, Random::range(-200.0f, 200.0f)});
    rock->setRotation(Quat::euler({0, Random::range(0.0f, 90.0f), 0}));
    addBox(*rock, {Random::range(1.0f, 6.0f), 2, Random::range(1.0f, 6.0f)});
  }
}

std::vector<Object*> dropBodies(Engine& engine, int count) {
  std::vector<Object*> out;
  for (int i = 0; i < count; ++i) {
    Object* o = engine.createObject("Body");
    if (i % 2) {
      addBox(*o, {1, 1, 1});
    } else {
      o->addComponent<SphereCollider>()->radius = 0.5f;
    }
    o->addComponent<Rigidbody>();
    out.push_back(o);
  }
  return out;
}

// Scattered over the middle of the map, some above obstacles, none touching another.
void launch(const std::vector<Object*>& bodies) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    float x = float(i % 40) * 10.0f - 195 + Random::range(-3.0f, 3.0f);
    float z = float(i / 40 % 40) * 10.0f - 195 + Random::range(-3.0f, 3.0f);
    bodies[i]->setPosition({x, Random::range(3.0f, 12.0f), z});
    bodies[i]->setRotation(Quat::euler({Random::range(0.0f, 90.0f), Random::range(0.0f, 90.0f), 0}));
    bodies[i]->getComponent<Rigidbody>()->setVelocity({});
  }
}

void BM_PhysicsFrame(benchmark::State& state) {
  Random::seed(7);
  Engine engine;
  buildMap(engine);
  auto bodies = dropBodies(engine, int(state.range(0)));
  launch(bodies);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % kRelaunchEvery == 0) {
      state.PauseTiming();
      launch(bodies);
      state.ResumeTiming();
    }
    engine.tick(Engine::fixedDeltaTime);
  }
  state.counters["bodies"] = double(bodies.size());
}

BENCHMARK(BM_PhysicsFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

