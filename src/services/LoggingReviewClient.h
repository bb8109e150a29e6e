#pragma once
// Stands in for the review service on machines that have none: it logs what a
// prompt would do and always hands back the flow's information.
#include "services/ReviewClient.h"

class LoggingReviewClient : public ReviewClient {
 public:
  void RequestReviewFlow(InfoCallback done) override;
  void LaunchReviewFlow(const ReviewInfo& info) override;
};
