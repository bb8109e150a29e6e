/*
 * Keeps an interstitial and a rewarded ad unit loaded and reports how each rewarded show ended.
 * SharedInstance() makes the manager, loads its settings and starts the network, whose answers
 * come back through the On... methods. Those drive a cycle per unit, kept in units_: LoadUnit()
 * asks, a failed load waits and asks again through RetryLater(), and a starting show asks for the
 * next ad. ShowRewardedVideo() stores the callback that TellRewarded() calls.
 */
#include "services/AdsManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "services/LocalAdNetwork.h"
#include "services/NoFillAdNetwork.h"
#include "services/RealTimeWait.h"
#include "services/SharedService.h"

AdsManager* AdsManager::SharedInstance() {
  if (!sharedInstance) {
    AdsManager* made = makeService<AdsManager>("AdsManager", Lifetime::Run);
    // The instance is stored before Init(), so a call to SharedInstance() during initialisation
    // finds this one. The settings also come first, because Init() and network() read them.
    sharedInstance = made;
    made->brambleSettings = BrambleSettings::Load();
    dl::Log::write(made->brambleSettings.AdNetwork_Android_GameId);
    made->Init();
  }
  return sharedInstance.get();
}

AdNetwork& AdsManager::network() {
  // The choice is made on first use and kept, so later changes to the settings or to
  // standInPreferred do not switch networks.
  if (network_) return *network_;
  if (brambleSettings.Ad_Network == "none" && !standInPreferred) {
    network_ = object().addComponent<NoFillAdNetwork>();
  } else {
    // Reuses a LocalAdNetwork already on the object rather than adding a second one.
    LocalAdNetwork* standIn = object().getComponent<LocalAdNetwork>();
    network_ = standIn ? standIn : object().addComponent<LocalAdNetwork>();
  }
  return *network_;
}

void AdsManager::start() { dl::Log::write("Start Called"); }

// The Android units serve every platform.
void AdsManager::Init() {
  // The unit ids are set after this call, which relies on the network answering later:
  // OnInitializationComplete() loads units by those ids.
  network().Initialize(brambleSettings.AdNetwork_Android_GameId, false, *this);
  SurfacingId = brambleSettings.AdNetwork_Android_Interstitial_AdUnitId;
  SurfacingIdForReward = brambleSettings.AdNetwork_Android_Rewarded_AdUnitId;
}

void AdsManager::StartInit() {}

void AdsManager::ShowAd() { network().Show(SurfacingId, *this); }

void AdsManager::ShowRewardedVideo(AdsDelegate callback) {
  // Stored before Show() so that the answer finds it; a newer request replaces the callback of an
  // older one.
  adsCallback = std::move(callback);
  network().Show(SurfacingIdForReward, *this);
}

void AdsManager::OnInitializationComplete() {
  LoadUnit(SurfacingId);
  LoadUnit(SurfacingIdForReward);
  dl::Log::write("Ads initialization complete.");
}

void AdsManager::OnInitializationFailed(const std::string& error, const std::string& message) {
  dl::Log::write("Ads initialization failed: " + error + " - " + message);
}

void AdsManager::OnAdLoaded(const std::string& unitId) {
  Unit& unit = units_[unitId];
  unit.loading = false;
  // A success puts the wait back to its shortest, so the next failure does not inherit an earlier
  // run of doublings.
  unit.retryDelay = kFirstRetrySeconds;
  dl::Log::write("Loaded Unit ID :" + unitId);
}

void AdsManager::OnAdFailedToLoad(const std::string& unitId, const std::string&, const std::string&) {
  units_[unitId].loading = false;
  dl::Log::write("OnAdFailedToLoad");
  TellRewarded(unitId, false);
  RetryLater(unitId);
}

void AdsManager::OnShowFailure(const std::string& unitId, const std::string&, const std::string&) {
  dl::Log::write("OnShowFailure");
  TellRewarded(unitId, false);
  LoadUnit(unitId);
}

// The next ad loads while this one plays, so it is ready when this one closes.
void AdsManager::OnShowStart(const std::string& unitId) { LoadUnit(unitId); }

void AdsManager::OnShowClick(const std::string&) {}

void AdsManager::OnShowComplete(const std::string& unitId, AdShowCompletion completion) {
  dl::Log::write("OnShowComplete");
  // Only a show watched to the end earns the reward; Skipped and Unknown both report false.
  TellRewarded(unitId, completion == AdShowCompletion::Completed);
}

// One load at a time per unit; asking for one now cancels a retry still waiting.
void AdsManager::LoadUnit(const std::string& unitId) {
  Unit& unit = units_[unitId];
  if (unit.loading) return;
  stopRoutine(unit.retry);
  unit.retry = {};
  // Raised before the request, and lowered by OnAdLoaded() or OnAdFailedToLoad(); until then
  // further calls return early.
  unit.loading = true;
  network().Load(unitId, *this);
}

void AdsManager::RetryLater(const std::string& unitId) {
  Unit& unit = units_[unitId];
  stopRoutine(unit.retry);
  // Waits the current delay, and only then is it doubled for the next failure: successive failures
  // wait kFirstRetrySeconds, twice that, four times that, up to kLongestRetrySeconds.
  unit.retry = startRoutine(RetryLoad(unitId, unit.retryDelay));
  unit.retryDelay = std::min(unit.retryDelay * 2, kLongestRetrySeconds);
}

// Real time: a paused game still gets its next ad.
dl::Routine AdsManager::RetryLoad(std::string unitId, float seconds) {
  // The id is taken by value because the routine outlives the call that started it, and a
  // reference could dangle by the time the wait ends.
  co_await WaitRealSeconds(seconds);
  // Forgets the handle first, because LoadUnit() stops whatever `retry` holds, and that would be
  // this very routine.
  units_[unitId].retry = {};
  LoadUnit(unitId);
}

void AdsManager::TellRewarded(const std::string& unitId, bool isReward) {
  // Load and show results of the interstitial unit pass through here too, and must not reach the
  // rewarded callback.
  if (unitId != SurfacingIdForReward || !adsCallback) return;
  AdsDelegate callback = adsCallback;  // the callback may ask for the next rewarded ad
  callback(isReward);
}

DL_COMPONENT(AdsManager) {
  cls.field("SurfacingId", &AdsManager::SurfacingId)
      .field("SurfacingIdForReward", &AdsManager::SurfacingIdForReward)
      .op("ShowAd", &AdsManager::ShowAd)
      .op("StartInit", &AdsManager::StartInit);
}
