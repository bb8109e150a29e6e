#pragma once
// How much the renderer spends on a frame, in three real steps on every renderer:
// the sun's shadow map (its size, how far from the viewer it reaches and how many
// filtered look-ups soften its edges), how edges are smoothed (low: not at all;
// medium: one cheap pass over the finished picture; high: multisampling), how
// finely round shapes are cut and how many particles an effect spawns. Low keeps
// slow machines smooth; high is for fast ones.
#include <array>
#include <optional>
#include <string>

namespace dl {

enum class Quality { Low, Medium, High };
inline constexpr std::array kQualityNames{"low", "medium", "high"};

struct RenderQuality {
  int shadowSize = 2048;        ///< Texels along each side of the shadow map.
  float shadowDistance = 80;    ///< Metres round the viewer that cast and take shadows.
  int shadowTaps = 4;           ///< Filtered look-ups of the shadow map a pixel: 1 or 4.
  int samples = 0;              ///< Multisampling of edges; 0 for none.
  bool edgeSmoothing = false;   ///< Smooths edges in one pass over the finished picture.
  float detailBias = 1;         ///< Above 1 cuts round shapes more coarsely at a distance.
  float particleShare = 1;      ///< Of the particles an effect asks for.

  static RenderQuality of(Quality q);
  /// The quality of that name ("low", "medium", "high"), or nothing.
  static std::optional<Quality> named(const std::string& name);
};

}  // namespace dl
