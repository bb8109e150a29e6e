#pragma once
// Marks an object as part of the ground agents walk on, or as a solid that they
// walk around. The navigation mesh of a scene is built from these when the scene
// loads; changing them later takes NavigationSystem::rebuild().
#include "platform/Component.h"
#include "platform/Math.h"

namespace dl {

struct NavBox;
struct NavGeometry;

class NavWalkable : public Component {
 public:
  /// A box of this size centred on the object, turned and scaled with it.
  Vec3 size{1, 1, 1};
  /// Carve the box out of the ground instead of walking on its top face.
  bool isObstacle = false;
  /// Walk on the whole surface of the Terrain on this object instead of a box.
  bool terrain = false;

  /// Adds this object's box (or ground) to the geometry a mesh is built from, in
  /// the frame of `frame` (the world's when null).
  void addTo(NavGeometry& geometry, const Object* frame = nullptr) const;

 private:
  void addTerrain(NavGeometry& geometry, const Object* frame) const;
};

}  // namespace dl
