/*
 * Answers a consent request with one log line and returns.
 */
#include "services/LoggingTrackingConsent.h"

#include "platform/Log.h"

void LoggingTrackingConsent::RequestConsent() { dl::Log::write("Tracking consent: nothing to ask on this platform"); }
