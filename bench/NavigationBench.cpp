// Navigation costs on a map of the game's size: building the mesh of a 500 by
// 500 unit map with scattered rocks, and one crowd update for herds of growing size.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Random.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

namespace dl {
namespace {

constexpr float kMapSize = 500;
constexpr int kRocks = 400;

NavGeometry mapGeometry() {
  NavGeometry g;
  g.addBoxTop({0, -0.5f, 0}, {kMapSize / 2, 0.5f, kMapSize / 2});
  Random::seed(7);
  for (int i = 0; i < kRocks; ++i) {
    Vec3 at{Random::range(-240.0f, 240.0f), 1, Random::range(-240.0f, 240.0f)};
    Vec3 half{Random::range(0.5f, 4.0f), 1, Random::range(0.5f, 4.0f)};
    g.obstacles.push_back({at, half, Quat::euler({0, Random::range(0.0f, 90.0f), 0})});
  }
  return g;
}

const NavMesh& mapMesh() {
  static const std::unique_ptr<NavMesh> mesh = NavMesh::build(mapGeometry());
  return *mesh;
}

void BM_BuildMapMesh(benchmark::State& state) {
  const NavGeometry g = mapGeometry();
  for (auto _ : state) {
    auto mesh = NavMesh::build(g);
    benchmark::DoNotOptimize(mesh);
    state.counters["polygons"] = mesh ? mesh->polygonCount() : 0;
  }
}
BENCHMARK(BM_BuildMapMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

Vec3 pointNear(const NavMesh& mesh, Vec3 around, float spread) {
  Vec3 hit = around;
  for (int tries = 0; tries < 10; ++tries)
    if (mesh.samplePosition(around + Vec3{Random::range(-spread, spread), 0, Random::range(-spread, spread)}, 3, hit))
      break;
  return hit;
}

// A herd spread over 100 by 100 units, each animal walking to a point up to 30
// units off and picking a new one on arrival, as grazing animals do.
void BM_CrowdUpdate(benchmark::State& state) {
  const NavMesh& mesh = mapMesh();
  const int count = static_cast<int>(state.range(0));
  NavCrowd crowd(mesh, count);
  Random::seed(11);
  for (int i = 0; i < count; ++i) {
    int id = crowd.addAgent(pointNear(mesh, {}, 50));
    crowd.setDestination(id, pointNear(mesh, crowd.position(id), 30));
  }
  for (int i = 0; i < 30; ++i) crowd.update(1.0f / 60);
  for (auto _ : state) {
    crowd.update(1.0f / 60);
    for (int id = 0; id < count; ++id)
      if (!crowd.hasPath(id) && !crowd.pathPending(id))
        crowd.setDestination(id, pointNear(mesh, crowd.position(id), 30));
  }
}
BENCHMARK(BM_CrowdUpdate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dl
