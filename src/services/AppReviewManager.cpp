#include "services/AppReviewManager.h"

#include "platform/Log.h"

// Until the review service arrives, an attempt is only logged.
void AppReviewManager::Request() { dl::Log::write("Review requested"); }
