#pragma once
// One navigation mesh as it lies in the world: the scene's own (in world space)
// or one carried by a NavMeshRoot (in that object's frame, so it moves with it),
// with the crowd that walks on it. Positions go in and out in world space.
#include <memory>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

namespace dl {

struct NavLayer {
  /// Null for the scene's own mesh.
  Ref<Object> root;
  bool carried = false;  // whether `root` was set: a root that has gone places nothing
  std::shared_ptr<const NavMesh> mesh;
  std::unique_ptr<NavCrowd> crowd;  // declared after the mesh it walks on
  /// How far the world has moved back since the scene's own mesh was built (a
  /// carried mesh moves with its object instead).
  Vec3 shiftedBy;

  /// False once a carried mesh's object has gone.
  bool placed() const { return !carried || root; }
  Vec3 toMesh(Vec3 world) const { return carried ? root->inverseTransformPoint(world) : world + shiftedBy; }
  Vec3 toWorld(Vec3 local) const { return carried ? root->transformPoint(local) : local - shiftedBy; }
  Vec3 directionToWorld(Vec3 local) const { return carried ? root->rotation() * local : local; }

  /// How far the mesh lies from `world` (within a couple of metres across and a
  /// few up or down), or a negative number when nothing of it lies that close.
  float distanceTo(Vec3 world) const;
};

}  // namespace dl
