/*
 * Decides which root an object belongs to by climbing its parents; the nearest enabled one wins,
 * and disabled ones are passed over.
 */
#include "platform/navigation/NavMeshRoot.h"

#include "platform/Object.h"
#include "platform/Registration.h"

namespace dl {

const NavMeshRoot* NavMeshRoot::of(const Object& o) {
  for (const Object* at = &o; at; at = at->parent())
    if (const auto* root = at->getComponent<NavMeshRoot>(); root && root->enabled()) return root;
  return nullptr;
}

DL_COMPONENT(NavMeshRoot) { cls.field("cellSize", &NavMeshRoot::cellSize); }

}  // namespace dl
