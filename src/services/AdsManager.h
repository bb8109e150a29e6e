#pragma once
// The advertising network wrapper: one interstitial and one rewarded ad unit kept
// loaded, shown on request. A shared instance that survives scene changes.
#include <functional>
#include <string>

#include "platform/Component.h"

using AdsDelegate = std::function<void(bool isReward)>;

class AdsManager : public dl::Component {
 public:
  static AdsManager* SharedInstance();

  std::string SurfacingId = "Interstitial_Android";
  std::string SurfacingIdForReward = "Rewarded_Android";

  void Init();
  void StartInit();
  void ShowAd();
  void ShowRewardedVideo(AdsDelegate callback);

 private:
  AdsDelegate adsCallback;
};
