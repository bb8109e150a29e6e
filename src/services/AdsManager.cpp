#include "services/AdsManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"

namespace {
dl::Ref<AdsManager> sharedInstance;
}

AdsManager* AdsManager::SharedInstance() {
  if (!sharedInstance) {
    dl::Engine& engine = dl::Engine::current();
    dl::Object* o = engine.createObject("AdsManager");
    engine.dontDestroyOnLoad(o);
    sharedInstance = o->addComponent<AdsManager>();
    sharedInstance->Init();
  }
  return sharedInstance.get();
}

// Until the ad network arrives, requests are only logged.
void AdsManager::Init() { dl::Log::write("Ads initialising"); }
void AdsManager::StartInit() {}
void AdsManager::ShowAd() { dl::Log::write("Showing ad " + SurfacingId); }

void AdsManager::ShowRewardedVideo(AdsDelegate callback) {
  adsCallback = std::move(callback);
  dl::Log::write("Showing ad " + SurfacingIdForReward);
}

DL_COMPONENT(AdsManager) {
  cls.field("SurfacingId", &AdsManager::SurfacingId)
      .field("SurfacingIdForReward", &AdsManager::SurfacingIdForReward)
      .op("ShowAd", &AdsManager::ShowAd)
      .op("StartInit", &AdsManager::StartInit);
}
