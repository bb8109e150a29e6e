#pragma once
// The advertising network wrapper: initialises the network once per run, keeps
// one interstitial and one rewarded ad unit loaded and shows them on request. A
// shared instance that survives scene changes.
//
// Two rules differ from a plain pass-through of the network's answers: a rewarded
// ad pays (reports true) only when the player watched it to the end, and a load
// that fails is tried again after a wait that doubles from 1 s up to 60 s, so an
// offline device does not ask the network again in every frame.
#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "services/AdNetwork.h"
#include "services/BrambleSettings.h"

using AdsDelegate = std::function<void(bool isReward)>;

class AdsManager : public dl::Component, public AdNetworkListener {
 public:
  static constexpr float kFirstRetrySeconds = 1;
  static constexpr float kLongestRetrySeconds = 60;

  static AdsManager* SharedInstance();

  BrambleSettings brambleSettings;
  std::string SurfacingId = "Interstitial_Android";
  std::string SurfacingIdForReward = "Rewarded_Android";

  /// The network to drive; unless set before Init, the one the settings name.
  void UseNetwork(AdNetwork& network) { network_ = &network; }
  /// The stand-in network with its placeholders, whatever the settings say (the
  /// demo screen); holds for a manager made after the call.
  static void PreferStandIn(bool prefer = true) { standInPreferred = prefer; }

  void start() override;

  void Init();
  void StartInit();
  void ShowAd();
  void ShowRewardedVideo(AdsDelegate callback);

  void OnInitializationComplete() override;
  void OnInitializationFailed(const std::string& error, const std::string& message) override;
  void OnAdLoaded(const std::string& unitId) override;
  void OnAdFailedToLoad(const std::string& unitId, const std::string& error, const std::string& message) override;
  void OnShowFailure(const std::string& unitId, const std::string& error, const std::string& message) override;
  void OnShowStart(const std::string& unitId) override;
  void OnShowClick(const std::string& unitId) override;
  void OnShowComplete(const std::string& unitId, AdShowCompletion completion) override;

 private:
  struct Unit {
    bool loading = false;
    float retryDelay = kFirstRetrySeconds;
    dl::RoutineHandle retry;
  };

  void LoadUnit(const std::string& unitId);
  void RetryLater(const std::string& unitId);
  dl::Routine RetryLoad(std::string unitId, float seconds);
  void TellRewarded(const std::string& unitId, bool isReward);
  AdNetwork& network();

  AdNetwork* network_ = nullptr;
  AdsDelegate adsCallback;
  std::map<std::string, Unit> units_;
  static inline dl::Ref<AdsManager> sharedInstance;
  static inline bool standInPreferred = false;
};
