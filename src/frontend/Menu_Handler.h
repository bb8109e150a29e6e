#pragma once
// The main menu of scene 0. Coming up, it brings the ad service to life so that
// ads load long before gameplay asks for one; then it answers its buttons: Play,
// Rate us, More games and the tracking-consent request.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/audio/AudioSource.h"

class Menu_Handler : public dl::Component {
 public:
  dl::Ref<dl::Object> loadingPanel;
  /// Hidden where their service is missing: no review service, no developer page.
  dl::Ref<dl::Object> rateUsButton, moreGamesButton;
  dl::Ref<dl::AudioSource> audioSrc;  // the click, taken from the menu's own object at start

  void start() override;

  void PlayLevel();
  void RateUs();
  void MoreGames();
  void RequestAppTracking();

 private:
  void PlayClick();
};
