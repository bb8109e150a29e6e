#pragma once
// A picture, or a flat colour when it has none, tinted by `color` and filled from
// the left by `fillAmount` (1 draws it whole). Gauges and bars set the fill.
#include "platform/Component.h"
#include "platform/FieldTypes.h"

namespace dl {

class Image : public Component {
 public:
  const Picture* sprite = nullptr;
  Color color;
  /// Kept within 0..1 however it is set, from code or from scene data.
  UnitFloat fillAmount = 1;

  void setFillAmount(float amount) { fillAmount = amount; }
};

}  // namespace dl
