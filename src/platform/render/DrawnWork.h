#pragma once
// What drawing a frame cost the renderer, as the driver counted it.

namespace dl {

/// What the last counted frame cost: samples that passed the depth test (what was
/// shaded, over draws and all) against the world's pixels, and the shadow map's work.
struct DrawnWork {
  double samplesPassed = 0;  ///< In the world's target, over every camera.
  double pixelSamples = 0;   ///< The world's pixels times the samples a pixel.
  double shadowSamples = 0;  ///< Texels written into the shadow map.
  int shadowInstances = 0;   ///< Copies of meshes drawn into it.
  int shadowSize = 0;        ///< Texels along its side; 0 without shadows.

  double samplesPerPixel() const { return pixelSamples > 0 ? samplesPassed / pixelSamples : 0; }
};

}  // namespace dl
