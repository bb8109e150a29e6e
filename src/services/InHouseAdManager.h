#pragma once
// Puts full-screen in-house ads over the current scene, each a new copy of the
// resource "InHouseFullScreenAdCanvas". A scene-bound shared instance.
#include "platform/Component.h"
#include "platform/Handle.h"

class InHouseAdManager : public dl::Component {
 public:
  static InHouseAdManager* SharedInstance();

  void ShowFullScreenAd();

 private:
  static inline dl::Ref<InHouseAdManager> sharedInstance;
};
