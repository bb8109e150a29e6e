#pragma once
// Asks the platform's review service for its rating prompt; never reports back.
class AppReviewManager {
 public:
  static void Request();
};
