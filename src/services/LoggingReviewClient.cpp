/*
 * Answers a review request inside the call itself, with error 0 and a fixed token.
 */
#include "services/LoggingReviewClient.h"

#include "platform/Log.h"

void LoggingReviewClient::RequestReviewFlow(InfoCallback done) {
  dl::Log::write("Review flow requested");
  done(0, ReviewInfo{"local"});
}

void LoggingReviewClient::LaunchReviewFlow(const ReviewInfo&) { dl::Log::write("Review prompt shown"); }
