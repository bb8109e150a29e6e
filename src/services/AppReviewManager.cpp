/*
 * Runs review attempts through a replaceable client factory. UseClients sets the factory together
 * with the flag that Available reports, and Request takes a client from it for each attempt.
 */
#include "services/AppReviewManager.h"

#include "services/LoggingReviewClient.h"

namespace {

std::shared_ptr<ReviewClient> standIn() { return std::make_shared<LoggingReviewClient>(); }

AppReviewManager::ClientFactory& factory() {
  static AppReviewManager::ClientFactory make = standIn;
  return make;
}

bool& serviceInstalled() {
  static bool installed = false;
  return installed;
}

}  // namespace

void AppReviewManager::UseClients(ClientFactory make) {
  // The test must come before the next line, which moves make away and would leave the flag
  // unreliable.
  serviceInstalled() = static_cast<bool>(make);
  factory() = make ? std::move(make) : standIn;
}

bool AppReviewManager::Available() { return serviceInstalled(); }

// The callback keeps the attempt's client alive until the service has answered.
void AppReviewManager::Request() {
  std::shared_ptr<ReviewClient> client = factory()();
  // A factory may return null, which ends the attempt.
  if (!client) return;
  client->RequestReviewFlow([client](int error, const ReviewInfo& info) {
    if (error == 0) client->LaunchReviewFlow(info);
  });
}
