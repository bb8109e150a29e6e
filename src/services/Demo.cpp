/*
 * Connects the demo screen's buttons to the shared service managers and logs the outcome of a
 * rewarded ad. Handlers that need no answer simply forward to a manager. Those that wait for one
 * pass a callback holding a reference to the demo, which is tested before use because the answer
 * can come after the scene has changed.
 */
#include "services/Demo.h"

#include "frontend/LoadSceneManager.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "services/AdsManager.h"
#include "services/AlertManager.h"
#include "services/AppReviewManager.h"
#include "services/InHouseAdManager.h"
#include "services/LocalNotificationManager.h"

// An alert is an object of its own: once the demo has gone, its callbacks do nothing.
std::function<void()> Demo::whileAlive(void (Demo::*operation)()) {
  // A bare this would dangle once the demo is destroyed; the Ref tests false instead, and the
  // returned function does nothing.
  dl::Ref<Demo> self(this);
  return [self, operation] {
    if (self) (self.get()->*operation)();
  };
}

// Has to run before the first AdsManager::SharedInstance call, since a manager that already exists
// keeps the network it chose. The show methods below make that call only when used.
void Demo::awake() { AdsManager::PreferStandIn(); }

void Demo::start() {
  LocalNotificationManager::SharedInstance()->SetUpNotifications({"title1", "title2", "title3"},
                                                                 {"description1", "description2", "description3"});
  // The string has to match the name registered for rate at the end of the file.
  invoke("rate", 10);
}

void Demo::rate() { AppReviewManager::Request(); }

void Demo::showInterstitial() { AdsManager::SharedInstance()->ShowAd(); }

// The network may answer more than once for one show, so both lines can appear.
void Demo::showRewarded() {
  dl::Ref<Demo> self(this);
  AdsManager::SharedInstance()->ShowRewardedVideo([self](bool isRewarded) {
    if (self) self->RewardUser(isRewarded);
  });
}

void Demo::showInHouseFullAd() { InHouseAdManager::SharedInstance()->ShowFullScreenAd(); }

void Demo::RewardUser(bool isRewarded) { dl::Log::write(isRewarded ? "User Rewarded" : "Not Rewarded"); }

void Demo::ShowAlertWithTextAndButtons() {
  AlertManager::SharedInstance()->ShowAlertWithText("hello Its Alert With Buttons", whileAlive(&Demo::ok),
                                                    whileAlive(&Demo::cancel));
}

void Demo::ShowAlertWithoutButtonsAndtimeout() {
  // The text names the same five seconds as the timeout argument, so change both together.
  AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout(
      "hello Its Alert Without Buttons\n Auto set hide in 5 sec", 5);
}

// Both are empty because the alert closes itself; they only give its two buttons something to
// call.
void Demo::ok() {}
void Demo::cancel() {}

void Demo::LoadScene() { LoadSceneManager::SharedInstance()->LoadScene(0); }

DL_COMPONENT(Demo) {
  cls.op("rate", &Demo::rate)
      .op("showInterstitial", &Demo::showInterstitial)
      .op("showRewarded", &Demo::showRewarded)
      .op("showInHouseFullAd", &Demo::showInHouseFullAd)
      .op("RewardUser", &Demo::RewardUser)
      .op("ShowAlertWithTextAndButtons", &Demo::ShowAlertWithTextAndButtons)
      .op("ShowAlertWithoutButtonsAndtimeout", &Demo::ShowAlertWithoutButtonsAndtimeout)
      .op("ok", &Demo::ok)
      .op("cancel", &Demo::cancel)
      .op("LoadScene", &Demo::LoadScene);
}
