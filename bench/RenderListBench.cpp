// What the renderer does on the CPU each frame before drawing: gathering the
// shown shapes of a world of thousands of them.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"

namespace {

// Roadside clutter: groups of a dozen shapes each, as scene fragments place them.
void buildWorld(dl::Engine& engine, int shapes) {
  dl::Random::seed(1);
  dl::Object* group = nullptr;
  for (int i = 0; i < shapes; ++i) {
    if (i % 12 == 0) {
      group = engine.createObject("Group");
      group->setPosition({dl::Random::range(-200.0f, 200.0f), 0, dl::Random::range(0.0f, 1200.0f)});
    }
    dl::Object* o = engine.createObject("Shape", group);
    o->setLocalPosition({dl::Random::range(-5.0f, 5.0f), 0, dl::Random::range(-5.0f, 5.0f)});
    auto* r = o->addComponent<dl::MeshRenderer>();
    r->shape = static_cast<dl::MeshShape>(i % 4);
    r->size = {1, 2, 1};
  }
}

void BM_GatherShapes(benchmark::State& state) {
  dl::Engine engine;
  buildWorld(engine, static_cast<int>(state.range(0)));
  dl::RenderList list;
  for (auto _ : state) {
    list.gather(engine);
    benchmark::DoNotOptimize(list.shapes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GatherShapes)->Arg(500)->Arg(4000);

}  // namespace
