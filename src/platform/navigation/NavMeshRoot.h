#pragma once
// Gives the NavWalkables under this object a navigation mesh of their own, built
// in this object's frame rather than the world's: the mesh goes wherever the object
// is moved, at no cost, and objects of one shape share one mesh (and one cache
// file). The walkables under no such object make the scene's own mesh.
#include "platform/Component.h"

namespace dl {

class NavMeshRoot : public Component {
 public:
  /// Horizontal sample size of this mesh; 0 keeps the navigation's own. A long
  /// stretch of open ground builds faster, and no worse for animals, when coarser.
  float cellSize = 0;

  /// The nearest enabled NavMeshRoot on `o` or above it, or null.
  static const NavMeshRoot* of(const Object& o);
};

}  // namespace dl
