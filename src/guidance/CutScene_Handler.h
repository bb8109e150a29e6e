#pragma once
// A short action scene: pouring gasoline (id 0), coolant (1) or engine oil (2)
// from the can in the hand, or filling up at the pump (3). Activating its object
// starts it: the cross-hair hides and a progress bar drains, a step of
// `timeToComplete` every `timeToComplete` seconds (about a second whatever the
// step); then the car's gauges and the cash change and the scene deactivates
// itself. Id -1 is a scene with no bar and no end.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"

class CutScene_Handler : public dl::Component {
 public:
  static constexpr int kNoEnd = -1;
  static constexpr int kGasoline = 0, kCoolant = 1, kEngineOil = 2, kPump = 3;
  static constexpr int kPumpPrice = 100;

  int id = 0;
  dl::Ref<dl::Object> cutscenPregressCanvas;
  float timeToComplete = 0.1f;
  std::vector<dl::Ref<dl::Object>> enableItemsAtStart, disableItemsAtStart, enableItems, disableItems;
  dl::Ref<dl::Image> progressBar;

  void onEnable() override;
  void onApplicationQuit() override;
  dl::Routine FillBar(float time);

  /// A gauge's level after the scene `id` ends; other ids leave it as it is.
  static float RefilledLevel(int id, float level);
  /// A pour or a fill-up is under way somewhere in the loaded scenes.
  static bool AnyRunning();

 private:
  void EndScene();
  void ApplyEndAction();
  void PourFromCan(const dl::Ref<dl::Image>& gauge);
  void FillUpAtPump(const dl::Ref<dl::Image>& gauge);
  void ShowCrossHair(bool on);

  bool isFilling = false;
};
