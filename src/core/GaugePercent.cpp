/*
 * Converts a fill fraction without clamping, so 1.2 reads 120.
 */
#include "core/GaugePercent.h"

#include <cmath>

int GaugePercent(float fill) {
  float thousandths = std::nearbyint(fill * 1000.0f);
  float percent = thousandths / 1000.0f * 100.0f;
  return static_cast<int>(percent);
}
