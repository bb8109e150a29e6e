#pragma once
// Chooses at random which fibre plants, flint stones, shops and water bottles of
// each road section are shown.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class ObjectsHandler : public dl::Component {
 public:
  static inline ObjectsHandler* instance = nullptr;

  void awake() override { instance = this; }
  void SetObjects(int id);
};
