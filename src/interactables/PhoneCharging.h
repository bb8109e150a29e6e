#pragma once
// The phone battery gauge: one of five pictures for the charge level 0 to 50.
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTypes.h"
#include "platform/Handle.h"
#include "platform/ui/Image.h"

class PhoneCharging : public dl::Component {
 public:
  int battery = 50;
  std::vector<const dl::Picture*> batterySprites;
  dl::Ref<dl::Image> img;

  void start() override;
  void update() override;

  /// The picture for a level: 0 at or below 0, then one per ten up to 30, 4 up to
  /// 50; -1 above 50, where the gauge keeps its picture.
  static int SpriteIndex(int level);
};
