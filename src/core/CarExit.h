#pragma once
// Where a player leaving the car stands: the nearest free spot beside the
// driver's door, else beside the other door, behind or in front of the car,
// else further out around it. A spot is free when ground a walker can stand on
// (level enough, and not a fence rail or another car) lies under it with nothing
// over it (a wall, a fence, the car itself) and the walker's
// capsule fits there; the way to it from the car's middle passes nothing but
// the car.
#include <optional>

#include "platform/Math.h"
#include "platform/Object.h"

class CarExit {
 public:
  /// The walker's capsule, and how high its object stands above its feet.
  struct Walker {
    float radius = 0.5f, height = 2.0f, standHeight = 1.0f;
  };
  /// Where the walker's object goes, or nothing when no spot within reach is free.
  static std::optional<dl::Vec3> SpotBeside(const dl::Object& car, const Walker& walker);

 private:
  static std::optional<dl::Vec3> FreeGround(const dl::Object& car, dl::Vec3 spot, const Walker& walker);
  static bool WayClear(const dl::Object& car, dl::Vec3 from, dl::Vec3 to);
};
