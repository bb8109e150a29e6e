/*
 * Registers the fields that choose a drawn object's shape or model, colour and size.
 */
#include "platform/render/MeshRenderer.h"

namespace dl {

DL_COMPONENT(MeshRenderer) {
  cls.field("shape", &MeshRenderer::shape)
      .field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("size", &MeshRenderer::size);
}

}  // namespace dl
