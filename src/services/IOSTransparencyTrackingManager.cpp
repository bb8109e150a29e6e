/*
 * A request is passed straight to the consent service owned by this component, here the logging
 * one, and no answer is kept or returned.
 */
#include "services/IOSTransparencyTrackingManager.h"

#include "platform/Registration.h"
#include "services/LoggingTrackingConsent.h"
#include "services/SharedService.h"

IOSTransparencyTrackingManager* IOSTransparencyTrackingManager::SharedInstance() {
  if (!sharedInstance)
    sharedInstance = makeService<IOSTransparencyTrackingManager>("IOSTransparencyTrackingManager", Lifetime::Run);
  return sharedInstance.get();
}

// The service is created with the component, so RequestTracking can use it without a null test.
IOSTransparencyTrackingManager::IOSTransparencyTrackingManager()
    : service_(std::make_unique<LoggingTrackingConsent>()) {}

void IOSTransparencyTrackingManager::RequestTracking() { service_->RequestConsent(); }

DL_COMPONENT(IOSTransparencyTrackingManager) {
  cls.op("RequestTracking", &IOSTransparencyTrackingManager::RequestTracking);
}
