#pragma once
// Stands in for the tracking-consent service: this platform asks nothing, so the
// request is only logged.
#include "services/TrackingConsentService.h"

class LoggingTrackingConsent : public TrackingConsentService {
 public:
  void RequestConsent() override;
};
