#pragma once
// The platform's tracking-consent prompt, which some platforms require before
// advertising identifiers may be used. Platforms without one do nothing.
class TrackingConsentService {
 public:
  virtual ~TrackingConsentService() = default;
  virtual void RequestConsent() = 0;
};
