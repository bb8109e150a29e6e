/*
 * Answers world-space queries by converting the point into a layer's mesh space, asking that
 * layer's mesh and converting the result back. Sampling tries every placed layer, while edge and
 * path queries use just the one layerAt picks.
 */
#include "platform/navigation/Navigation.h"

#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace dl {

namespace {

NavigationSystem* system() { return Engine::exists() ? &Engine::current().system<NavigationSystem>() : nullptr; }

}  // namespace

// The nearest point over every mesh, wherever each lies now.
bool Navigation::samplePosition(Vec3 point, float maxDistance, Vec3& hit) {
  NavigationSystem* nav = system();
  if (!nav) return false;
  bool found = false;
  for (const auto& layer : nav->layers()) {
    Vec3 onMesh;
    if (!layer->placed() || !layer->mesh->samplePosition(layer->toMesh(point), maxDistance, onMesh)) continue;
    const Vec3 world = layer->toWorld(onMesh);
    // Distances are compared in world space, where results from different layers share one frame;
    // hit is not read until a first result has set it.
    if (!found || Vec3::distance(point, world) < Vec3::distance(point, hit)) hit = world;
    found = true;
  }
  return found;
}

bool Navigation::findClosestEdge(Vec3 point, float& distance, Vec3* edgePoint) {
  const NavLayer* layer = system() ? system()->layerAt(point) : nullptr;
  Vec3 edge;
  if (!layer || !layer->mesh->findClosestEdge(layer->toMesh(point), distance, edge)) return false;
  if (edgePoint) *edgePoint = layer->toWorld(edge);
  return true;
}

// A walk stays on the mesh it starts on.
bool Navigation::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
  const NavLayer* layer = system() ? system()->layerAt(from) : nullptr;
  // Cleared before the early return, so a failure with no layer leaves no corners from an earlier
  // call.
  corners.clear();
  if (!layer || !layer->mesh->findPath(layer->toMesh(from), layer->toMesh(to), corners)) return false;
  for (Vec3& corner : corners) corner = layer->toWorld(corner);
  return true;
}

}  // namespace dl
