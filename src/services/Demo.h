#pragma once
// A test screen for the publisher services: one button per service, plus two
// actions of its own when it starts (a series of notifications, and the review
// prompt ten seconds later). Not part of the game's own flow.
#include <functional>

#include "platform/Component.h"

class Demo : public dl::Component {
 public:
  /// The demo shows our stand-in ads with their placeholders, whatever network the game uses.
  void awake() override;
  void start() override;

  void rate();
  void showInterstitial();
  void showRewarded();
  void showInHouseFullAd();
  void RewardUser(bool isRewarded);
  void ShowAlertWithTextAndButtons();
  void ShowAlertWithoutButtonsAndtimeout();
  void ok();
  void cancel();
  void LoadScene();

 private:
  std::function<void()> whileAlive(void (Demo::*operation)());
};
