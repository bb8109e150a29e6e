#include "platform/navigation/Navigation.h"

#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace dl {

namespace {

const NavMesh* currentMesh() {
  return Engine::exists() ? Engine::current().system<NavigationSystem>().mesh() : nullptr;
}

}  // namespace

bool Navigation::samplePosition(Vec3 point, float maxDistance, Vec3& hit) {
  const NavMesh* mesh = currentMesh();
  return mesh && mesh->samplePosition(point, maxDistance, hit);
}

bool Navigation::findClosestEdge(Vec3 point, float& distance, Vec3* edgePoint) {
  const NavMesh* mesh = currentMesh();
  Vec3 edge;
  if (!mesh || !mesh->findClosestEdge(point, distance, edge)) return false;
  if (edgePoint) *edgePoint = edge;
  return true;
}

bool Navigation::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
  const NavMesh* mesh = currentMesh();
  corners.clear();
  return mesh && mesh->findPath(from, to, corners);
}

}  // namespace dl
