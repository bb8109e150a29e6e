#pragma once
// What is left of the first run's assembly, on the HUD: "Parts 9/13 · tanks 1/3",
// the fitted parts (their places no longer waiting for a part) apart from the tanks
// filled for the first time. It shows on a first run only, until the car is ready.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class AssemblyProgress : public dl::Component {
 public:
  /// The places on the car where the parts are fitted.
  std::vector<dl::Ref<dl::Object>> places;
  /// The three tanks' gauges.
  std::vector<dl::Ref<dl::Image>> gauges;
  dl::Ref<dl::Text> text;

  void start() override;
  void update() override;

  static std::string Count(int parts, int partsInAll, int tanks, int tanksInAll);

 private:
  int FittedParts() const;
  int FilledTanks() const;
};
