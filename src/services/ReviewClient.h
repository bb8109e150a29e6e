#pragma once
// The platform's in-app review service as one review attempt uses it: ask for the
// review flow's information (the answer comes later, or never), then launch the
// flow with that information. Whether a prompt appears is the service's choice.
#include <functional>
#include <string>

/// What the service hands back for launching its flow; opaque to the game.
struct ReviewInfo {
  std::string token;
};

class ReviewClient {
 public:
  /// `error` is 0 when the information came.
  using InfoCallback = std::function<void(int error, const ReviewInfo& info)>;

  virtual ~ReviewClient() = default;
  virtual void RequestReviewFlow(InfoCallback done) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info) = 0;
};
