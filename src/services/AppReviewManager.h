#pragma once
// Asks the platform's review service for its rating prompt without leaving the
// game. Each request is an attempt of its own with its own client; the game
// never learns whether a prompt appeared, and a failure ends the attempt quietly.
#include <functional>
#include <memory>

#include "services/ReviewClient.h"

class AppReviewManager {
 public:
  using ClientFactory = std::function<std::shared_ptr<ReviewClient>()>;

  static void Request();
  /// Where attempts get their clients; empty brings back the logging stand-in.
  static void UseClients(ClientFactory factory);
  /// Whether a review service is there; the logging stand-in of a desktop is none.
  static bool Available();
};
