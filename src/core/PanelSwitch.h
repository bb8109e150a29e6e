#pragma once
// Shows and hides scene objects when a button asks: the store's pages, the pause
// panel and the pop-ups that close themselves.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class PanelSwitch : public dl::Component {
 public:
  std::vector<dl::Ref<dl::Object>> show;
  std::vector<dl::Ref<dl::Object>> hide;

  /// Hides first, so an object named in both lists ends up shown.
  void Switch();
};
