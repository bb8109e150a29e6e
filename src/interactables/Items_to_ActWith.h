#pragma once
// A fill point of the car (0 gasoline, 1 coolant, 2 engine oil) or the pump's (3).
// Using it with the right can in hand, or at the pump with enough cash, starts its
// action scene, which does the filling.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/Routine.h"

class Items_to_ActWith : public dl::Component {
 public:
  static constexpr int kPump = 3;
  static constexpr int kFillUpPrice = 100;
  static constexpr float kPumpHintSeconds = 2;

  std::string itemName;
  int id = 0;
  dl::Ref<dl::Object> actionScene;

  void PickUpItem();
  void NoItemInhand();
  void GetItemName();

  /// "Gasoline Tank:\n" and the reading of a gauge: "Full", "Empty" or the percentage.
  static std::string TankText(int id, float fill);

 private:
  void UseFillPoint();
  void UsePump();
  dl::Routine ShowPumpHint();
};
