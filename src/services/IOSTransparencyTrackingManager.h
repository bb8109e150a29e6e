#pragma once
// The place of the tracking-consent request. A shared instance that survives
// scene changes; asking any number of times changes nothing in the game.
#include <memory>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "services/TrackingConsentService.h"

class IOSTransparencyTrackingManager : public dl::Component {
 public:
  static IOSTransparencyTrackingManager* SharedInstance();

  IOSTransparencyTrackingManager();
  void RequestTracking();

 private:
  std::unique_ptr<TrackingConsentService> service_;
  static inline dl::Ref<IOSTransparencyTrackingManager> sharedInstance;
};
