#pragma once
// An object that belongs to the first run only (the story of the car in pieces), or,
// with `onFirstRun` false, to the returning starts only: at the scene's start it is
// shown or hidden by the saved "IstTimeStart".
#include "platform/Component.h"

class ShownOnFirstRun : public dl::Component {
 public:
  bool onFirstRun = true;

  void awake() override;
};
