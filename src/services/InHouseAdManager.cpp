/*
 * Each call instantiates the overlay template, whose own components do the rest; a missing
 * template means nothing is shown.
 */
#include "services/InHouseAdManager.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "services/SharedService.h"

InHouseAdManager* InHouseAdManager::SharedInstance() {
  // The instance goes with its scene, so this test makes a new one in the next.
  if (!sharedInstance) sharedInstance = makeService<InHouseAdManager>("InHouseAdManager", Lifetime::Scene);
  return sharedInstance.get();
}

void InHouseAdManager::ShowFullScreenAd() {
  dl::Engine& engine = dl::Engine::current();
  if (dl::Object* overlay = engine.resources().loadTemplate("InHouseFullScreenAdCanvas")) engine.instantiate(*overlay);
}

DL_COMPONENT(InHouseAdManager) { cls.op("ShowFullScreenAd", &InHouseAdManager::ShowFullScreenAd); }
